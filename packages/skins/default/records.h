/*
 * records.h: shorthands for the layout strings of a skin.
 *
 * An element is up to four consecutive strings starting at its number n:
 *   n    the record: type character, name, picture number, anchor, group, bar, ...
 *   n+1  the geometry: x, y, width, height (width and height are also the cell size)
 *   n+2  the second picture (number, cell width, cell height) or a label text
 *   n+3  the tooltip
 * n+4 is never read, so records are five numbers apart. A bar is up to three
 * strings: the record, its fill colour (red, green, blue) and two integers.
 */
#ifndef SKIN_RECORDS_H
#define SKIN_RECORDS_H

#define ELEMENT2(n, rec, geom) \
    n, rec                     \
    n + 1, geom
#define ELEMENT3(n, rec, geom, tip) \
    n, rec                          \
    n + 1, geom                     \
    n + 3, tip
#define ELEMENT4(n, rec, geom, pic, tip) \
    n, rec                               \
    n + 1, geom                          \
    n + 2, pic                           \
    n + 3, tip

#define BAR1(n, rec) n, rec
#define BAR2(n, rec, colour) \
    n, rec                   \
    n + 1, colour
#define BAR3(n, rec, colour, ints) \
    n, rec                         \
    n + 1, colour                  \
    n + 2, ints

#endif
