// tqtool skin: what a skin package holds and how its layout parses.

#include "Commands.h"

#include "platform/ScriptString.h"
#include "skin/LayoutSet.h"
#include "skin/ParseLayout.h"
#include "skin/SkinPackage.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

using namespace tolva;

// dump takes a package and optionally one named layout set; list takes a folder of skin packages.
constexpr const char* kUsage =
    "usage: tqtool skin dump PACKAGE [--set mode0-large|mode0-small|mode1|mode2|popup-full|popup-bare]\n"
    "       tqtool skin list SKINDIR\n";

// Exit status 2 marks a bad command line; 1 marks a load or listing failure.
int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// The parse's alert goes to stderr here: the dump itself stays valid JSON.
class StderrMessageBox : public platform::MessageBox {
public:
    // Only the text goes to stderr; caption, buttons and icon are dropped. Returning Ok lets the
    // parse carry on as if the alert had been acknowledged, and stdout gets nothing.
    platform::MessageBoxResult show(platform::WindowId, std::string_view text, std::string_view,
                                    platform::MessageBoxButtons, platform::MessageBoxIcon) override {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        return platform::MessageBoxResult::Ok;
    }
};

// A small JSON writer: objects and arrays with commas placed by a first-item flag.
class Json {
public:
    // The key is written only inside a container. The outermost beginObject() writes no key, and
    // any key given there is ignored.
    void beginObject(std::string_view key = {}) { open(key, '{'); }
    void endObject() { close('}'); }
    void beginArray(std::string_view key = {}) { open(key, '['); }
    void endArray() { close(']'); }
    // int and unsigned widen to long long, so every number goes through the same to_string path.
    void value(std::string_view key, long long number) { item(key, std::to_string(number)); }
    void value(std::string_view key, int number) { value(key, static_cast<long long>(number)); }
    void value(std::string_view key, unsigned number) { value(key, static_cast<long long>(number)); }
    void value(std::string_view key, bool flag) { item(key, flag ? "true" : "false"); }
    // Keys and string values are both quoted through quotedScriptString.
    void value(std::string_view key, std::string_view text) { item(key, quote(text)); }
    void value(std::string_view key, const char* text) { value(key, std::string_view(text)); }
    // Array items have no key, so separate writes only the comma and indentation.
    void element(int number) { item({}, std::to_string(number)); }
    const std::string& text() const { return m_out; }

private:
    static std::string quote(std::string_view text) { return tolva::platform::quotedScriptString(text); }
    // Writes a comma before every item except a container's first. Then comes a newline with two
    // spaces per open container, and the quoted key if there is one.
    void separate(std::string_view key) {
        if (!m_first)
            m_out += ",";
        m_out += "\n" + std::string(2 * m_depth, ' ');
        m_first = false;
        if (!key.empty())
            m_out += quote(key) + ": ";
    }
    void item(std::string_view key, const std::string& text) {
        separate(key);
        m_out += text;
    }
    // At depth 0 nothing goes before the bracket, so the text starts with "{". Setting m_first
    // keeps the first child from getting a comma.
    void open(std::string_view key, char bracket) {
        if (m_depth > 0)
            separate(key);
        m_out += bracket;
        ++m_depth;
        m_first = true;
    }
    // An empty container closes on its own line, as in "[]". Otherwise the bracket goes on a new
    // line at the parent's indent. Trace beginObject(); value("a",1); beginArray("b"); endArray();
    // endObject(): the output is {, newline, two spaces "a": 1, comma, newline, two spaces "b":
    // [], newline, }.
    void close(char bracket) {
        --m_depth;
        if (!m_first)
            m_out += "\n" + std::string(2 * m_depth, ' ');
        m_out += bracket;
        m_first = false;
    }

    // The JSON is built in memory and printed once, after the whole dump is written.
    std::string m_out;
    // The number of containers now open; it sets the indentation and whether open writes a
    // separator.
    int m_depth = 0;
    // True until the innermost open container receives an item; it decides whether a comma is
    // needed.
    bool m_first = true;
};

// The keys keep their first names: scripts read them.
void writeSettings(Json& json, const SkinPackage& package) {
    // Each colour is keyed by its string number as text, for example "7".
    const SkinSettings& s = package.settings();
    json.beginObject("settings");
    json.beginObject("colours");
    for (int number : kSkinColourStrings)
        json.value(std::to_string(number), s.colour(number));
    json.endObject();
    json.value("maxElements", s.maxElements);
    json.value("secondLimit", s.bareElementLimit);
    json.value("hasSmallLayout", s.hasSmallLayout);
    // The preference is one character, written as a one-character JSON string.
    json.value("smallLayoutPreference", std::string(1, package.smallLayoutPreference()));
    json.beginArray("minimumSizes");
    for (int value : s.minimumSizes)
        json.element(value);
    json.endArray();
    json.value("flag8001", s.reservedFlag);
    json.value("showBillboard", s.showBillboard);
    json.value("addressTellsBillboard", s.addressTellsBillboard);
    json.value("showTicker", s.showTicker);
    json.value("integer8003", s.defaultLink);
    json.value("barCount", s.barCount);
    json.value("secondCount", s.bareBarCount);
    json.value("sidePanelMinimum", s.sidePanelMinimum);
    json.value("sidePanelMaximum", s.sidePanelMaximum);
    json.endObject();
}

void writeElements(Json& json, const LayoutModel& model) {
    json.beginArray("elements");
    // Each element records its position in model.elements. The indexes in bars, groups, slots and
    // mailImages refer to that position.
    for (size_t i = 0; i < model.elements.size(); ++i) {
        const SkinElement& e = model.elements[i];
        json.beginObject();
        json.value("index", static_cast<int>(i));
        // The kind enum is written as its integer value.
        json.value("kind", static_cast<int>(e.kind));
        json.value("visible", e.visible);
        json.value("shown", e.shown);
        json.value("masked", e.masked);
        json.value("name", e.name);
        json.value("command", e.command);
        json.value("bitmap", e.bitmap);
        json.value("bitmap2", e.bitmap2);
        json.value("cellWidth2", e.cellWidth2);
        json.value("cellHeight2", e.cellHeight2);
        json.value("anchor", e.anchor);
        json.value("toggle", e.toggle);
        json.value("x", e.x);
        json.value("y", e.y);
        json.value("width", e.width);
        json.value("height", e.height);
        json.value("offsetX2", e.offsetX2);
        json.value("offsetY2", e.offsetY2);
        json.value("extra1", e.extra1);
        json.value("extra2", e.extra2);
        json.value("group", e.group);
        json.value("bar", e.bar);
        json.value("identifier", e.identifier);
        json.value("menu", e.menu);
        json.value("target", e.target);
        json.value("label", e.label);
        json.value("hasTooltip", e.hasTooltip);
        json.value("tooltipString", e.tooltipString);
        json.endObject();
    }
    json.endArray();
}

void writeBars(Json& json, const LayoutModel& model) {
    json.beginArray("bars");
    for (size_t k = 0; k < model.bars.size(); ++k) {
        const SkinBar& b = model.bars[k];
        json.beginObject();
        json.value("index", static_cast<int>(k));
        json.value("created", b.created);
        json.value("visible", b.visible);
        json.value("type", static_cast<int>(b.type));
        json.value("panel", static_cast<int>(b.panel));
        json.value("spacing", b.spacing);
        json.value("plus", b.plus);
        json.value("anchor1", b.anchor1);
        json.value("anchor2", b.anchor2);
        json.value("flows", b.flows);
        json.beginArray("rect");
        // The rect is written in the order left, top, right, bottom.
        for (int v : {b.rect.left, b.rect.top, b.rect.right, b.rect.bottom})
            json.element(v);
        json.endArray();
        json.beginArray("stretch");
        // Stretch ranges are flattened into one array of from/to pairs, so {1,3} and {5,6} give
        // [1,3,5,6].
        for (const auto& range : b.stretch) {
            json.element(range.from);
            json.element(range.to);
        }
        json.endArray();
        json.value("hasColour", b.hasColour);
        json.value("colour", b.colour);
        json.value("separatorColour", b.separatorColour);
        json.value("widthThreshold", b.widthThreshold);
        json.value("clipWidth", b.clipWidth);
        json.beginArray("elements");
        for (int index : b.elements)
            json.element(index);
        json.endArray();
        json.value("hasMore", b.hasMore);
        json.value("moreAlwaysShown", b.moreAlwaysShown);
        json.value("lastMarked", b.lastMarked);
        json.value("firstOverflow", b.firstOverflow);
        json.endObject();
    }
    json.endArray();
}

void writeIndexes(Json& json, const LayoutModel& model) {
    json.beginObject("slots");
    // Slot names and model.slots share an index. Entry i of kWellKnownSlotNames labels slots[i].
    for (size_t i = 0; i < kWellKnownSlotCount; ++i)
        json.value(kWellKnownSlotNames[i], model.slots[i]);
    json.value("namedMenuButton", model.namedMenuButton);
    json.endObject();
    json.beginObject("namedBars");
    for (size_t i = 0; i < kNamedBarCount; ++i)
        json.value(kNamedBarNames[i], model.namedBars[i]);
    json.endObject();
    json.beginObject("specialBars");
    json.value("hsep", model.specialBars.hsep);
    json.value("vsep", model.specialBars.vsep);
    json.value("maxiy", model.specialBars.maxiy);
    json.value("maxix", model.specialBars.maxix);
    json.endObject();
    // Groups are written as an array of arrays of element indexes, in model order.
    json.beginArray("groups");
    for (const auto& group : model.groups) {
        json.beginArray();
        for (int index : group)
            json.element(index);
        json.endArray();
    }
    json.endArray();
    json.beginArray("mailImages");
    for (int index : model.mailImages)
        json.element(index);
    json.endArray();
}

void writeFrameStrings(Json& json, const SkinPackage& package, const LayoutSet& set) {
    json.beginObject("frameRects");
    // Entries equal to 0 are skipped and get no key. Each other number keys an array read from the
    // package.
    for (int number : set.frameRectStrings) {
        if (number == 0)
            continue;
        FrameRect frame = package.readFrameRect(number);
        json.beginArray(std::to_string(number));
        // Each frame array holds anchor1, left, top, anchor2, right, bottom, in that order.
        for (int v : {frame.anchor1, frame.rect.left, frame.rect.top, frame.anchor2, frame.rect.right,
                      frame.rect.bottom})
            json.element(v);
        json.endArray();
    }
    json.endObject();
    // The "fourIntegers" key appears only when the set names a non-zero string for it.
    if (set.reservedIntegersString != 0) {
        json.beginArray("fourIntegers");
        for (int v : package.readFour(set.reservedIntegersString))
            json.element(v);
        json.endArray();
    }
}

int dump(std::span<const std::string> args) {
    // Without --set the dump uses mode0-large. "PACKAGE --set" with no name has two arguments and
    // gets the usage text.
    std::string setName = "mode0-large";
    if (args.size() == 3 && args[1] == "--set")
        setName = args[2];
    else if (args.size() != 1)
        return usage();
    // An unknown set name gets its own message plus the usage text, with exit status 2.
    auto setId = layoutSetByName(setName);
    if (!setId) {
        std::fprintf(stderr, "tqtool skin dump: unknown layout set \"%s\"\n", setName.c_str());
        return usage();
    }
    // The secondary and maintenance windows read their own bar count; every other set the primary one.
    LaunchMode launchMode = *setId == LayoutSetId::Mode1   ? LaunchMode::Secondary
                            : *setId == LayoutSetId::Mode2 ? LaunchMode::Maintenance
                                                           : LaunchMode::Primary;
    // The launch mode chosen above decides which bar count the package reads. Load errors exit
    // with 1.
    auto package = SkinPackage::load(args[0], launchMode);
    if (!package) {
        std::fprintf(stderr, "tqtool skin dump: %s\n", package.error().c_str());
        return 1;
    }
    const LayoutSet& set = layoutSet(*setId);
    // Alerts raised while parsing go to stderr through this box, so stdout holds only the JSON.
    StderrMessageBox alerts;
    SkinLayout layout;
    // The parse starts at the set's first element and first bar strings. The count it returns is
    // written as "elementCount".
    int count = parseLayout(*package.value(), layout, set.firstElementString, set.firstBarString, alerts);

    // The top object is opened at depth 0, so it starts the output with no key.
    Json json;
    json.beginObject();
    json.value("package", args[0]);
    json.value("displayName", package.value()->displayName());
    json.value("set", set.name);
    json.value("elementCount", count);
    writeSettings(json, *package.value());
    writeFrameStrings(json, *package.value(), set);
    writeElements(json, layout.model());
    writeBars(json, layout.model());
    writeIndexes(json, layout.model());
    json.endObject();
    std::printf("%s\n", json.text().c_str());
    return 0;
}

int list(std::span<const std::string> args) {
    if (args.size() != 1)
        return usage();
    std::error_code error;
    // With the error_code form, a missing path or a failed check returns false instead of
    // throwing. Both cases are reported as "not a folder".
    if (!std::filesystem::is_directory(args[0], error)) {
        std::fprintf(stderr, "tqtool skin list: %s is not a folder\n", args[0].c_str());
        return 1;
    }
    std::vector<std::string> unreadable;
    // listSkins collects one message per package it cannot read. Readable skins go to stdout as
    // "path<TAB>name".
    auto skins = listSkins(args[0], &unreadable);
    for (const auto& skin : skins)
        std::printf("%s\t%s\n", skin.path.string().c_str(), skin.displayName.c_str());
    for (const auto& problem : unreadable)
        std::fprintf(stderr, "tqtool skin list: %s\n", problem.c_str());
    // "holds no skin package" appears only when nothing was found at all. If some packages were
    // unreadable, their messages stand alone.
    if (skins.empty() && unreadable.empty())
        std::fprintf(stderr, "tqtool skin list: %s holds no skin package\n", args[0].c_str());
    // The exit status is 1 whenever no readable skin was listed, even if unreadable ones were
    // reported.
    return skins.empty() ? 1 : 0;
}

} // namespace

// Only "dump" and "list" are known. Anything else, including no argument, prints the usage text
// and returns 2.
int skinCommand(std::span<const std::string> args) {
    if (args.empty())
        return usage();
    if (args[0] == "dump")
        return dump(args.subspan(1));
    if (args[0] == "list")
        return list(args.subspan(1));
    return usage();
}
