/*
 * Turns a skin package's numbered strings into a layout model. Element records are read from one
 * starting string number and bar records from another. walkRecords steps through each chain five
 * numbers at a time and follows "next" jumps. An element record at n has companion strings at n+1
 * (geometry), n+2 (picture or label) and n+3 (tooltip). A bar record has its colour at n+1 and two
 * integers at n+2. LayoutParser fills a single LayoutModel in place, and elements go first so they
 * can join bars, groups and slots. parseLayout then hands the model to the layout whole and
 * returns the element count.
 */
#include "skin/ParseLayout.h"

#include "ids/Messages.h"
#include "skin/ElementNameTable.h"
#include "skin/TokenScanner.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace tolva {

namespace {

// Capacities handed to loadString: records, geometry and bar companions use the larger one,
// picture records the smaller.
constexpr size_t kRecordCapacity = 199;
constexpr size_t kPictureCapacity = 99;
// walkRecords advances by this after each accepted record. An element chain starting at 1000 has
// geometry at 1001, picture at 1002, tooltip at 1003, nothing read at 1004, and the next element
// at 1005.
constexpr int kRecordStride = 5; // record, geometry, picture, tooltip, one unused
// "next" records may point anywhere, also back at themselves; a layout needs
// only a few jumps, so a run of them this long is a loop and ends the parse.
constexpr int kMaxNextJumps = 1000;

// Ends an element name in parseElement.
bool isDelimiter(char c) {
    return c == ',' || c == ' ';
}
// A label starts with a letter; a byte of a UTF-8 sequence counts as one, so
// translated labels such as "Évènements" stay labels.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}

// Numbers in records are clamped to int, so sums of two of them are too.
int saturatingAdd(int a, int b) {
    // Adds in 64 bits and clamps, so saturatingAdd(INT_MIN, -4) gives INT_MIN instead of
    // overflowing.
    return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT_MIN, INT_MAX));
}

// The string at n, or the number a "next" record sends the parse on to.
struct Record {
    std::string text;
    bool isNext = false;
    int next = 0;
};

// An empty string comes back as is, and walkRecords takes it as the end of the chain. A text
// starting with "next" in any case becomes a jump to the integer parsed after those four letters.
Record readRecord(const SkinPackage& package, int number) {
    Record record;
    record.text = package.loadString(number, kRecordCapacity);
    if (startsWithNoCase(record.text, "next")) {
        record.isNext = true;
        record.next = parseInteger(std::string_view(record.text).substr(4));
    }
    return record;
}

class LayoutParser {
public:
    // Bars are sized here, before any element is parsed, because parseElement indexes bars by an
    // element's bar number. Bar 0 is marked created because parseBars fills bars from 1 on and
    // never reads a record for it.
    LayoutParser(const SkinPackage& package, platform::MessageBox& alerts)
        : m_package(package), m_alerts(alerts) {
        const auto& settings = package.settings();
        m_maxElements = settings.maxElements;
        m_model.bars.resize(static_cast<size_t>(settings.barCount));
        m_model.bars[0].created = true;
    }

    // Stops once settings.maxElements elements exist. An element's index is its position in
    // elements, and that index is what groups, slots, bars and mailImages store.
    void parseElements(int n) {
        walkRecords(n, [this](const std::string& text, int at) {
            if (static_cast<int>(m_model.elements.size()) >= m_maxElements)
                return false;
            m_model.elements.push_back(parseElement(text, at));
            return true;
        });
    }

    // Records fill bars 1, 2, ... in order. Once every bar after 0 has had a record, the walk
    // stops even if more records follow.
    void parseBars(int n) {
        size_t k = 1;
        walkRecords(n, [this, &k](const std::string& text, int at) {
            if (k >= m_model.bars.size())
                return false;
            parseBar(text, static_cast<int>(k++), at);
            return true;
        });
    }

    // Hands each record from n on to visit, following "next" records (a bounded
    // number of times, so a chain that loops ends), until the records end or
    // visit declines one.
    template <typename Visit> void walkRecords(int n, Visit visit) {
        // Only "next" records count as jumps. A chain that leads back to an earlier record
        // therefore visits those records again on each lap, until visit declines or 1000 jumps
        // have been made.
        int jumps = 0;
        for (;;) {
            Record record = readRecord(m_package, n);
            if (record.text.empty())
                return;
            if (record.isNext) {
                if (++jumps > kMaxNextJumps)
                    return;
                n = record.next;
                continue;
            }
            if (!visit(record.text, n))
                return;
            // The stride is added only after an accepted record. A jump goes straight to its
            // target number.
            n += kRecordStride;
        }
    }

    // Leaves m_model moved-from; parseLayout calls this once, after both walks.
    LayoutModel take() { return std::move(m_model); }

private:
    // Element record: [-]T name , T2 , T3 ... (see the kinds below)
    SkinElement parseElement(const std::string& text, int n) {
        // The index the element will have, since parseElements pushes it only after this returns.
        const int index = static_cast<int>(m_model.elements.size());
        SkinElement element;
        size_t o = 0;
        // A leading '-' hides the element, and the type character follows it. For "-bBack,12,..."
        // visible is false, the type is 'b' and the name is "Back".
        if (!text.empty() && text[0] == '-') {
            element.visible = false;
            o = 1;
        }
        const char type = o < text.size() ? text[o] : '\0';
        // The name runs from after the type character to the first delimiter.
        const size_t nameStart = std::min(o + 1, text.size());
        size_t nameEnd = nameStart;
        while (nameEnd < text.size() && !isDelimiter(text[nameEnd]))
            ++nameEnd;
        element.name = text.substr(nameStart, nameEnd - nameStart);
        // Tokens start just past the delimiter that ended the name.
        TokenScanner tokens(text, TokenScanner::Delimiters::CommaAndSpace, nameEnd + 1);

        bool isMore = false;
        // '<' gives a masked image and '>' an unmasked one, and both start hidden. The search for
        // "mail_" starts after the type character, so it covers the whole rest of the record and
        // not just the name.
        if (type == '<' || type == '>') {
            element.kind = ElementKind::Image;
            element.shown = false;
            element.masked = type == '<';
            if (text.find("mail_", o + 1) != std::string::npos &&
                m_model.mailImages.size() < kMailImageCapacity)
                m_model.mailImages.push_back(index);
        } else if (type == 'm') {
            // An empty name gives a plain menu button. A name starting with "more" gives the bar's
            // hidden "more" button. Any other name makes a named button, and the last one parsed
            // is remembered.
            element.kind = ElementKind::MenuButton;
            if (element.name.empty()) {
                element.command = kPlainMenuButton;
            } else if (startsWithNoCase(element.name, "more")) {
                isMore = true;
                element.shown = false;
            } else {
                element.command = kNamedMenuButton;
                m_model.namedMenuButton = index;
            }
        } else if (type == 'w') {
            element.kind = ElementKind::WebLink;
            element.command = kOpenLinkElement;
        } else {
            // Any other type character gives a button. A comma right after the type character (an
            // empty name) marks it with kExplicitNoCommand.
            element.kind = ElementKind::Button;
            if (o + 1 < text.size() && text[o + 1] == ',')
                element.command = kExplicitNoCommand;
        }

        // Elements still on kNoCommand, plus the "more" button, take their command, and possibly a
        // slot, from the name table.
        if (element.command == kNoCommand || isMore)
            applyNameTable(element, index);

        // An image record carries only its bitmap. Its second picture copies the first bitmap and
        // size, and it joins no bar or group and has no tooltip.
        if (element.kind == ElementKind::Image) {
            element.bitmap = tokens.integer();
            readGeometry(element, n + 1, false);
            element.bitmap2 = element.bitmap;
            element.cellWidth2 = element.width;
            element.cellHeight2 = element.height;
            return element;
        }

        // Tokens in order are bitmap, anchor, group, bar, then the kind's own fields. For
        // "bBack,12,13,3,1,55" that is bitmap 12, anchor 3 with toggle, group 3, bar 1 and
        // identifier 55.
        element.bitmap = tokens.integer();
        setAnchor(element, tokens.integer());
        int group = tokens.integer(); // ignored for menu buttons: they always join group 0
        std::string_view barToken = tokens.token();
        // A negative bar number becomes bar 0.
        int bar = std::max(parseInteger(barToken), 0);

        if (element.kind == ElementKind::MenuButton) {
            element.menu = tokens.integer();
            element.toggle = true;
            element.group = 0;
            m_model.groups[0].push_back(index);
        } else {
            // Groups outside 1 to kGroupCount-1 leave the element ungrouped; group 0 is reserved
            // for menu buttons.
            if (group >= 1 && group < static_cast<int>(kGroupCount)) {
                element.group = group;
                m_model.groups[static_cast<size_t>(group)].push_back(index);
            }
            if (element.kind == ElementKind::WebLink)
                readLinkTarget(element, tokens);
            else if (!tokens.atEnd())
                element.identifier = tokens.integer();
        }

        // Every kind with an out-of-range bar gets kNoBar and joins no bar, but only plain buttons
        // raise the alert.
        if (bar >= static_cast<int>(m_model.bars.size())) {
            if (element.kind == ElementKind::Button)
                m_alerts.show(platform::kNoWindow, kBarCountAlert, "Error", platform::MessageBoxButtons::Ok,
                              platform::MessageBoxIcon::Warning);
            element.bar = kNoBar;
        } else {
            SkinBar& owner = m_model.bars[static_cast<size_t>(bar)];
            owner.created = true;
            element.bar = bar;
            owner.elements.push_back(index);
            // On the "more" button, a '+' before the bar number decides whether it is always
            // shown. On other elements of bars after 0, it records the element, and a later marked
            // element replaces an earlier one.
            bool marked = !barToken.empty() && barToken[0] == '+';
            if (isMore) {
                owner.hasMore = true;
                owner.moreAlwaysShown = marked;
            } else if (bar > 0 && marked) {
                owner.lastMarked = index;
            }
        }

        readGeometry(element, n + 1, true);
        readPicture(element, n + 2);
        // The tooltip is kept as its string number, not its text.
        if (!m_package.loadString(n + 3).empty()) {
            element.hasTooltip = true;
            element.tooltipString = n + 3;
        }
        return element;
    }

    // Unknown names leave the command unchanged. The first element mapped to MaximizeFirst takes
    // that slot, and any later one writes MaximizeSecond, so a third overwrites the second.
    void applyNameTable(SkinElement& element, int index) {
        const ElementName* entry = findElementName(element.name);
        if (!entry)
            return;
        element.command = entry->command;
        auto slot = rememberedSlot(entry->slotNumber);
        if (!slot)
            return;
        if (*slot == WellKnownSlot::MaximizeFirst && m_model.slot(WellKnownSlot::MaximizeFirst) != -1)
            slot = WellKnownSlot::MaximizeSecond;
        m_model.slots[static_cast<size_t>(*slot)] = index;
    }

    // Values of 10 and up mean the anchor minus 10 plus toggle: 12 gives anchor 2 with toggle, 3
    // gives anchor 3.
    static void setAnchor(SkinElement& element, int anchor) {
        if (anchor >= 10) {
            element.anchor = anchor - 10;
            element.toggle = true;
        } else {
            element.anchor = anchor;
        }
    }

    // T6 onwards of a web link: target [, mode [, identifier] [, label...]]
    static void readLinkTarget(SkinElement& element, TokenScanner& tokens) {
        // Mode 1 makes a side-pane link with an optional identifier, mode 3 a billboard link, and
        // any other mode keeps ContentLink. For "page,1,7,Home" that is target "page", side pane,
        // identifier 7 and label "Home".
        element.kind = ElementKind::ContentLink;
        if (startsWithNoCase(tokens.rest(), "javascript")) {
            // Scripts contain commas of their own: the whole rest of the line is the target.
            element.target = std::string(tokens.rest());
            return;
        }
        element.target = std::string(tokens.token());
        if (tokens.atEnd())
            return;
        int mode = tokens.integer();
        if (mode == 1) {
            element.kind = ElementKind::SidePaneLink;
            if (!tokens.atEnd())
                element.identifier = tokens.integer();
        } else if (mode == 3) {
            element.kind = ElementKind::BillboardLink;
        }
        if (!tokens.atEnd())
            element.label = std::string(tokens.rest());
    }

    // Geometry record: x, y, width, height [, second x, second y]
    void readGeometry(SkinElement& element, int number, bool withOffsets) {
        // Images pass withOffsets false, so their geometry record never sets the second offsets.
        std::string text = m_package.loadString(number, kRecordCapacity);
        TokenScanner tokens(text);
        element.x = tokens.integer();
        element.y = tokens.integer();
        element.width = tokens.integer();
        element.height = tokens.integer();
        if (withOffsets && !tokens.atEnd()) {
            element.offsetX2 = tokens.integer();
            element.offsetY2 = tokens.integer();
        }
    }

    // Picture record: a label (starts with a letter) or bitmap2, width2, height2 [, extra1, extra2]
    void readPicture(SkinElement& element, int number) {
        // An empty record keeps whatever second-picture values the element already has. Only the
        // first byte decides between a label and numbers.
        std::string text = m_package.loadString(number, kPictureCapacity);
        if (text.empty())
            return;
        if (isLetter(text[0])) {
            element.label = text;
            return;
        }
        TokenScanner tokens(text);
        element.bitmap2 = tokens.integer();
        element.cellWidth2 = tokens.integer();
        element.cellHeight2 = tokens.integer();
        if (!tokens.atEnd()) {
            element.extra1 = tokens.integer();
            element.extra2 = tokens.integer();
        }
    }

    struct BarKeyword {
        std::string_view keyword;
        BarType type;
        PanelKind panel;
        bool visible;
    };

    // Bar record: [-|+]keyword , spacing|+ , a,left,top,b,right,bottom [, from1,to1,from2,to2,from3,to3]
    void parseBar(const std::string& text, int k, int n) {
        // Matched by prefix in table order and the first hit wins, so "mainbar" matches "main".
        // Each entry's visibility is a default that a '-' or '+' prefix overrides.
        static constexpr BarKeyword kKeywords[] = {
            {"main", BarType::Main, PanelKind::None, true},
            {"one", BarType::SingleRow, PanelKind::None, true},
            {"web", BarType::Panel, PanelKind::Web, false},
            {"fav", BarType::Panel, PanelKind::Favourites, false},
            {"hist", BarType::Panel, PanelKind::History, false},
            {"maxix", BarType::AlternateToolbar, PanelKind::None, false},
            {"maxiy", BarType::AlternateToolbar, PanelKind::None, false},
            {"vsep", BarType::Main, PanelKind::None, true},
            {"hsep", BarType::Main, PanelKind::None, true},
        };
        SkinBar& bar = m_model.bars[static_cast<size_t>(k)];
        bar.created = true;
        std::string_view keyword = text;
        char prefix = keyword.empty() ? '\0' : keyword[0];
        if (prefix == '-' || prefix == '+')
            keyword.remove_prefix(1);

        const BarKeyword* match = nullptr;
        for (const auto& candidate : kKeywords) {
            if (startsWithNoCase(keyword, candidate.keyword)) {
                match = &candidate;
                break;
            }
        }
        if (match) {
            bar.type = match->type;
            bar.panel = match->panel;
            bar.visible = match->visible;
            auto& special = m_model.specialBars;
            // Special bars record their bar index. A later bar with the same keyword replaces the
            // earlier index.
            if (match->keyword == "maxix")
                special.maxix = k;
            else if (match->keyword == "maxiy")
                special.maxiy = k;
            else if (match->keyword == "vsep")
                special.vsep = k;
            else if (match->keyword == "hsep") {
                special.hsep = k;
                bar.separatorColour = m_package.colour(SkinColourString::Separator);
            }
        } else {
            // An unknown keyword makes a field bar. Every named-bar name that prefixes the keyword
            // points at this bar, and a later bar with the same name overwrites it.
            bar.type = BarType::Field;
            for (size_t i = 0; i < kNamedBarCount; ++i) {
                if (startsWithNoCase(keyword, kNamedBarNames[i]))
                    m_model.namedBars[i] = k;
            }
        }
        if (prefix == '-')
            bar.visible = false;
        else if (prefix == '+')
            bar.visible = true;

        // Rescans from the start of the text, so the skipped first token includes any prefix
        // character.
        TokenScanner tokens(text);
        tokens.token(); // the keyword
        // A '+' sets plus and leaves spacing at its default.
        std::string_view spacing = tokens.token();
        if (!spacing.empty() && spacing[0] == '+')
            bar.plus = true;
        else
            bar.spacing = parseInteger(spacing);

        // The six corner fields split on commas only; the stretch ranges after them split on
        // commas and spaces again.
        TokenScanner corners = tokens.withDelimiters(TokenScanner::Delimiters::CommaOnly);
        bar.anchor1 = corners.integer();
        bar.rect.left = corners.integer();
        bar.rect.top = corners.integer();
        bar.anchor2 = corners.integer();
        bar.rect.right = corners.integer();
        bar.rect.bottom = corners.integer();
        // An anchor1 of 4 or more lowers both anchors by 4 and stops the bar flowing:
        // "5,10,20,6,300,40" gives anchors 1 and 2. The vsep rule needs the maxiy bar parsed
        // earlier: with its right at 120 and top at 30, a given right of 4 gives left 120, top 30
        // and right 124.
        if (bar.anchor1 >= 4) {
            bar.anchor1 -= 4;
            bar.anchor2 = saturatingAdd(bar.anchor2, -4);
            bar.flows = false;
            const int maxiy = m_model.specialBars.maxiy;
            if (k == m_model.specialBars.vsep && maxiy != -1) {
                // The vertical separator sits directly right of the alternate toolbar;
                // its "right" is then a width.
                const Rect& beside = m_model.bars[static_cast<size_t>(maxiy)].rect;
                bar.rect.left = beside.right;
                bar.rect.top = beside.top;
                bar.rect.right = saturatingAdd(bar.rect.left, bar.rect.right);
            }
        }

        TokenScanner ranges = corners.withDelimiters(TokenScanner::Delimiters::CommaAndSpace);
        // The copy peeks at the first stretch value, so the ranges are read only when it is
        // positive. Otherwise every range keeps its default.
        TokenScanner peek = ranges;
        if (!ranges.atEnd() && peek.integer() > 0) {
            for (auto& range : bar.stretch) {
                range.from = ranges.integer();
                range.to = ranges.integer();
            }
        }

        // The colour record is "red, green, blue"; the next one holds the width threshold and then
        // the clip width.
        std::string colour = m_package.loadString(n + 1, kRecordCapacity);
        if (!colour.empty()) {
            TokenScanner channels(colour);
            int red = channels.integer(), green = channels.integer(), blue = channels.integer();
            bar.colour = makeColour(red, green, blue);
            bar.hasColour = true;
        }
        std::string integers = m_package.loadString(n + 2, kRecordCapacity);
        if (!integers.empty()) {
            TokenScanner values(integers);
            bar.widthThreshold = values.integer();
            bar.clipWidth = values.integer();
        }
    }

    const SkinPackage& m_package;
    platform::MessageBox& m_alerts;
    int m_maxElements = 0;
    LayoutModel m_model;
};

} // namespace

int parseLayout(const SkinPackage& package, SkinLayout& layout, int firstElementString, int firstBarString,
                platform::MessageBox& alerts) {
    LayoutParser parser(package, alerts);
    parser.parseElements(firstElementString);
    parser.parseBars(firstBarString);
    LayoutModel model = parser.take();
    // Counted before the model moves to the layout.
    int count = static_cast<int>(model.elements.size());
    layout.setModel(std::move(model));
    return count;
}

} // namespace tolva
