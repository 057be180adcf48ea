#!/usr/bin/env bash
# check_packages.sh INSTALL_DIR WRESTOOL TQTOOL
#
# Checks the packages the build put into the installation folder: the default
# skin in its four variants and the three language packages. Every resource the
# program looks up by number must be there, every picture a layout record names
# must exist, and the three languages must carry the same strings.
set -uo pipefail
install=$1 wrestool=$2 tqtool=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The numbers of the resources of one type (2 bitmap, 4 menu, 5 dialog, 6 string
# block, 14 icon group) in a package.
names_of_type() { "$wrestool" -l "$1" | sed -n "s/^--type=$2 --name=\([0-9]*\) .*/\1/p" | sort -n; }

# Every non-empty string number of a package: a string block n holds the 16
# strings (n-1)*16 .. n*16-1, each a length followed by that many UTF-16 units.
string_ids() {
    local file=$1 block
    for block in $(names_of_type "$file" 6); do
        "$wrestool" -x --raw --type=6 --name="$block" "$file" | od -An -v -tu2 -w2 |
            awk -v base=$(((block - 1) * 16)) '{ w[NR - 1] = $1 }
                END { p = 0; for (i = 0; i < 16 && p < NR; i++) { if (w[p] > 0) print base + i; p += 1 + w[p] } }'
    done | sort -n
}

# The command numbers of a menu template (items: flags, id unless a pop-up, text).
menu_ids() {
    "$wrestool" -x --raw --type=4 --name="$2" "$1" | od -An -v -tu2 -w2 |
        awk '{ w[NR - 1] = $1 }
             END { p = 2; while (p < NR) { f = w[p++]; if (int(f / 16) % 2 == 0) print w[p++];
                                             while (p < NR && w[p] != 0) p++; p++ } }' | sort -n
}

expect_all() { # what, have (list), want (list)
    local what=$1 have=$2 n
    for n in $3; do
        grep -qx "$n" <<<"$have" || fail "$what: $n is missing"
    done
}

skins="skin/default.dll skin/default_en.dll skin/default_es.dll skin/default_fr.dll"
languages="en.dll es.dll fr.dll"
for p in $skins $languages res/images/1.gif res/images/2.gif; do
    [[ -s $install/$p ]] || fail "$p was not built"
done
((failures)) && exit 1

seq_list() { seq "$1" "$2" | tr '\n' ' '; }
frame_bitmaps="$(seq_list 100 102) $(seq_list 110 112) $(seq_list 120 122) $(seq_list 130 132) $(seq_list 200 203)
               $(seq_list 300 302) $(seq_list 310 312) $(seq_list 320 322) $(seq_list 330 332) $(seq_list 400 403)"
skin_bitmaps="$frame_bitmaps 410 700 870 872 873 874 1000"
skin_strings="1001 1010 1100 1101 1105 1110 1111 1115 1120 1121 1125 1126 1130 $(seq_list 1135 1138) 1140 1141
              $(seq_list 1142 1154) $(seq_list 1157 1159) $(seq_list 1200 1207) 1999 3999 4499 4999 5799 6499 6949
              $(seq_list 8001 8005) 8010 8020 8030 8040 8050 8060 8070 8080 8090 8105 8130 8180 9999
              2000 3000 4000 4500 5000 5800 6000 6500 6800 6950"
button_names="help addfavor voice msg mail signout back forward favor histo min max close sgo go switch print stop
              refresh home more xclose custom checkmail mailto sendpage enlang eslang frlang sizese"

for p in $skins; do
    f=$install/$p
    bitmaps=$(names_of_type "$f" 2)
    expect_all "$p bitmap" "$bitmaps" "$skin_bitmaps"
    expect_all "$p icon" "$(names_of_type "$f" 14)" 876
    names_of_type "$f" 4 | awk '$1 >= 7000 { found = 1 } END { exit !found }' || fail "$p has no skin menu 7000 or above"
    expect_all "$p string" "$(string_ids "$f")" "$skin_strings"

    names=""
    for set in mode0-large mode0-small mode1 mode2 popup-full popup-bare; do
        dump=$("$tqtool" skin dump "$f" --set "$set") || { fail "$p: tqtool cannot read layout $set"; continue; }
        [[ $(grep -o '"elementCount": [0-9]*' <<<"$dump" | grep -o '[0-9]*$') -gt 0 ]] || fail "$p: layout $set is empty"
        # Every picture a record names (pictures and second pictures) is in the package.
        used=$(grep -o '"bitmap2\?": [1-9][0-9]*' <<<"$dump" | grep -o '[0-9]*$' | sort -un)
        expect_all "$p layout $set picture" "$bitmaps" "$used"
        names+=$(grep -o '"name": "[a-z_0-9]*"' <<<"$dump" | cut -d'"' -f4)$'\n'
    done
    expect_all "$p button" "$(sort -u <<<"$names")" "$button_names"
    for kind in 4 5 6; do
        grep -q "\"kind\": $kind," <<<"$("$tqtool" skin dump "$f")" || fail "$p has no link element of kind $kind"
    done
done

language_strings="105 1000 1001 $(seq_list 1300 1307) 2720 2721 2722 2723 2724 2735 2736
                  4000 $(seq_list 4002 4019) $(seq_list 4021 4027) 4031 4032 4033 4035 4500 4501 4502 4503 4508
                  4515 4518 4519 4520 4521 5000 5100 5101 $(seq_list 5201 5205) 5207 $(seq_list 5300 5304)
                  $(seq_list 6003 6006) 7000 7002"
language_dialogs="330 363 366 367 372 380 390 520 600 700 940 960 985 8000 9000"
main_menu_commands="164 165 166 167 168 170 179 181 191 197 205 214 229 235 250 402 405 415 416 417 418 419 420 423
                    425 427 428 450 451 452 453 454 455 456 457 458 499 550 551 552 553 555 580 581 582 583 584
                    867 996 997 998 999"
reference=""
for p in $languages; do
    f=$install/$p
    ids=$(string_ids "$f")
    expect_all "$p string" "$ids" "$language_strings"
    expect_all "$p menu" "$(names_of_type "$f" 4)" "128 130 524"
    expect_all "$p dialog" "$(names_of_type "$f" 5)" "$language_dialogs"
    expect_all "$p bitmap" "$(names_of_type "$f" 2)" 1000
    expect_all "$p menu 128 command" "$(menu_ids "$f" 128)" "$main_menu_commands"
    expect_all "$p menu 524 command" "$(menu_ids "$f" 524)" "525 526"
    if [[ -z $reference ]]; then
        reference=$ids
    elif [[ $ids != "$reference" ]]; then
        fail "$p does not carry the same strings as ${languages%% *}: $(diff <(echo "$reference") <(echo "$ids") | grep '^[<>]' | tr '\n' ' ')"
    fi
done

if ((failures)); then
    echo "$failures problem(s) found"
    exit 1
fi
echo "all packages complete"
