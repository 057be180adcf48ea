/*
 * Holds a registry in memory as a tree of keys under fixed roots, guarded by one mutex, and
 * converts it to and from the text of a .reg file. Lookups use the lower-cased form of each name
 * while the spelling first seen is kept for output. Each change happens under the lock, and
 * changed() is called once the lock is released. loadRegText parses into a separate MemoryRegistry
 * and moves its roots in only when the whole text was read, so a failed load leaves the current
 * tree as it was.
 */
#include "platform/MemoryRegistry.h"

#include "platform/Utf16.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace tolva::platform {

// Owns its subkeys through unique_ptr, so erasing an entry frees that whole subtree.
struct MemoryRegistry::Key {
    std::string name; // as first created, for display and saving
    // Both maps are keyed by the lower-cased name: the registry ignores letter case.
    std::map<std::string, std::pair<std::string, RegistryValue>> values;
    std::map<std::string, std::unique_ptr<Key>> subkeys;
};

namespace {

// The line a .reg text must start with; toRegText writes it first.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

struct RootName {
    RootKey root;
    std::string_view name;
};
constexpr RootName kRootNames[] = {
    {RootKey::CurrentUser, "HKEY_CURRENT_USER"},
    {RootKey::LocalMachine, "HKEY_LOCAL_MACHINE"},
    {RootKey::ClassesRoot, "HKEY_CLASSES_ROOT"},
};

// Folds ASCII letters only; other bytes, including those of multi-byte UTF-8 characters, are kept
// as they are.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return out;
}

// Splits "A\B\\C" into its non-empty components.
std::vector<std::string_view> components(std::string_view path) {
    // Empty parts are skipped, so leading, trailing and doubled backslashes do not count, and an
    // empty path yields no parts, which findKey and makeKey take to mean the root itself.
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Backslash and double quote get a backslash before them, the form unquote reads back.
std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string hexBytes(std::string_view bytes) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(bytes[i]));
        if (i)
            out += ',';
        out += buf;
    }
    return out;
}

// A text as UTF-16LE bytes with its terminator. The reader ends such a text at its first
// zero unit, so the writer does too: a text holding a zero would otherwise be saved longer
// than it reads back, and the store would change each time it is saved.
std::string hexText(std::string_view text) {
    return hexBytes(utf8ToUtf16le(text.substr(0, text.find('\0'))) + std::string(2, '\0'));
}

std::string formatValue(const RegistryValue& value) {
    switch (value.type) {
    case ValueType::String:
        // A .reg string cannot hold a line break; such texts are saved as hex(1).
        if (value.text.find_first_of("\r\n") == std::string::npos)
            return quote(value.text);
        return "hex(1):" + hexText(value.text);
    case ValueType::ExpandString:
        return "hex(2):" + hexText(value.text);
    case ValueType::Dword: {
        char buf[16];
        // Eight zero-padded hex digits: 255 is written "dword:000000ff".
        std::snprintf(buf, sizeof buf, "dword:%08x", value.dword);
        return buf;
    }
    case ValueType::Other:
        // An Other value holds its whole .reg text, prefix included, as parseValue kept it, so it
        // is written back unchanged.
        return value.text;
    }
    return {};
}

// Reads a quoted string at text[pos] (pos at the opening quote); pos ends after the closing quote.
std::optional<std::string> unquote(std::string_view text, size_t& pos) {
    if (pos >= text.size() || text[pos] != '"')
        return std::nullopt;
    std::string out;
    for (++pos; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        // A backslash takes the next character literally; a backslash as the last character is
        // kept as itself, and the missing closing quote then gives nothing.
        if (c == '\\' && pos + 1 < text.size())
            c = text[++pos];
        out += c;
    }
    return std::nullopt;
}

// An empty list is valid and gives no bytes; a trailing comma ends the loop like the end of the
// list, but an empty item between two commas fails.
std::optional<std::string> parseHexBytes(std::string_view list) {
    std::string out;
    size_t pos = 0;
    while (pos < list.size()) {
        while (pos < list.size() && (list[pos] == ' ' || list[pos] == '\t'))
            ++pos;
        size_t end = list.find(',', pos);
        if (end == std::string_view::npos)
            end = list.size();
        std::string_view item = list.substr(pos, end - pos);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t'))
            item.remove_suffix(1);
        unsigned byte = 0;
        auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), byte, 16);
        // An item counts only if it is all hex digits with a value up to 0xFF: "1f" is accepted,
        // "1g" and "100" are not.
        if (item.empty() || ec != std::errc() || ptr != item.data() + item.size() || byte > 0xFF)
            return std::nullopt;
        out += static_cast<char>(byte);
        pos = end + 1;
    }
    return out;
}

// The text of a hex(1)/hex(2) value: UTF-16LE up to its terminator.
std::string textFromUtf16(std::string_view bytes) {
    std::string_view data = bytes;
    // Only zero pairs at even offsets count, so the zero high byte in 0x41 0x00 does not end the
    // text.
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        if (data[i] == '\0' && data[i + 1] == '\0') {
            data = data.substr(0, i);
            break;
        }
    }
    return utf16leToUtf8({reinterpret_cast<const uint8_t*>(data.data()), data.size()});
}

// Accepts four forms: a quoted string, dword: with one to eight hex digits, hex(1) and hex(2)
// decoded into text, and any other hex form kept as raw text once its byte list checks out.
std::optional<RegistryValue> parseValue(std::string_view data) {
    if (!data.empty() && data.front() == '"') {
        size_t pos = 0;
        auto text = unquote(data, pos);
        if (!text || pos != data.size())
            return std::nullopt;
        return RegistryValue::string(*text);
    }
    if (data.starts_with("dword:")) {
        std::string_view digits = data.substr(6);
        uint32_t number = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
        // More than eight digits is refused even when the value would fit, as in "000000001".
        if (digits.empty() || digits.size() > 8 || ec != std::errc() || ptr != digits.data() + digits.size())
            return std::nullopt;
        return RegistryValue::number(number);
    }
    for (auto [prefix, type] : {std::pair{std::string_view("hex(1):"), ValueType::String},
                                std::pair{std::string_view("hex(2):"), ValueType::ExpandString}}) {
        if (data.starts_with(prefix)) {
            auto bytes = parseHexBytes(data.substr(prefix.size()));
            if (!bytes)
                return std::nullopt;
            return RegistryValue{type, textFromUtf16(*bytes), 0};
        }
    }
    // This also covers "hex:" and other hex(n) types, whose bytes are checked but not interpreted.
    if (data.starts_with("hex")) {
        size_t colon = data.find(':');
        if (colon == std::string_view::npos || !parseHexBytes(data.substr(colon + 1)))
            return std::nullopt;
        return RegistryValue{ValueType::Other, std::string(data), 0};
    }
    return std::nullopt;
}

// Splits the text into logical lines: CR LF / LF ends, and a trailing backslash
// continues a hex list on the next line.
std::vector<std::pair<size_t, std::string>> logicalLines(std::string_view text) {
    // Each entry pairs the joined text with the number of the physical line it starts on, for
    // error messages.
    std::vector<std::pair<size_t, std::string>> lines;
    size_t number = 0, pos = 0;
    std::string pending;
    size_t pendingStart = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Inside a continuation, the indentation of the next line is not part of the data.
        if (!pending.empty()) {
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
                line.remove_prefix(1);
        } else {
            pendingStart = number;
        }
        if (!line.empty() && line.back() == '\\' && line.find('=') != 0 &&
            (pending.size() || line.find("=hex") != std::string_view::npos)) {
            pending += line.substr(0, line.size() - 1);
            continue;
        }
        pending += line;
        lines.emplace_back(pendingStart, std::move(pending));
        pending.clear();
    }
    // A continuation still open at the end of the text is kept as it is.
    if (!pending.empty())
        lines.emplace_back(pendingStart, std::move(pending));
    return lines;
}

} // namespace

// Every root starts as an empty key and takes from kRootNames the display name that toRegText
// writes.
MemoryRegistry::MemoryRegistry() {
    for (auto& root : m_roots)
        root = std::make_unique<Key>();
    for (const auto& [root, name] : kRootNames)
        m_roots[static_cast<int>(root)]->name = name;
}

MemoryRegistry::~MemoryRegistry() = default;

// Walks one component at a time by its lower-cased name and never creates anything; an empty path
// gives the root.
MemoryRegistry::Key* MemoryRegistry::findKey(RootKey root, std::string_view path) const {
    Key* key = m_roots[static_cast<int>(root)].get();
    for (auto part : components(path)) {
        auto it = key->subkeys.find(lower(part));
        if (it == key->subkeys.end())
            return nullptr;
        key = it->second.get();
    }
    return key;
}

MemoryRegistry::Key* MemoryRegistry::makeKey(RootKey root, std::string_view path) {
    Key* key = m_roots[static_cast<int>(root)].get();
    for (auto part : components(path)) {
        // operator[] inserts an empty slot for a new name, which is filled at once, so the
        // spelling used at creation becomes the key's name.
        auto& child = key->subkeys[lower(part)];
        if (!child) {
            child = std::make_unique<Key>();
            child->name = part;
        }
        key = child.get();
    }
    return key;
}

Status MemoryRegistry::createKey(RootKey root, std::string_view path) {
    {
        std::lock_guard lock(m_mutex);
        // An existing key is success without a change, so changed() is not called for it.
        if (findKey(root, path))
            return {};
        makeKey(root, path);
    }
    // Outside the locked block, so changed() runs without m_mutex held.
    return changed();
}

bool MemoryRegistry::openKey(RootKey root, std::string_view path) const {
    std::lock_guard lock(m_mutex);
    return findKey(root, path) != nullptr;
}

std::optional<RegistryValue> MemoryRegistry::queryValue(RootKey root, std::string_view path,
                                                        std::string_view name) const {
    std::lock_guard lock(m_mutex);
    Key* key = findKey(root, path);
    if (!key)
        return std::nullopt;
    auto it = key->values.find(lower(name));
    if (it == key->values.end())
        return std::nullopt;
    return it->second.second;
}

Status MemoryRegistry::setValue(RootKey root, std::string_view path, std::string_view name,
                                const RegistryValue& value) {
    {
        std::lock_guard lock(m_mutex);
        Key* key = makeKey(root, path);
        auto& slot = key->values[lower(name)];
        // A value set again under another letter case keeps its first spelling; only the data is
        // replaced.
        if (slot.first.empty())
            slot.first = name;
        slot.second = value;
    }
    return changed();
}

Status MemoryRegistry::deleteValue(RootKey root, std::string_view path, std::string_view name) {
    {
        std::lock_guard lock(m_mutex);
        Key* key = findKey(root, path);
        if (!key || key->values.erase(lower(name)) == 0)
            return Error{"The registry value \"" + std::string(name) + "\" does not exist."};
    }
    return changed();
}

Status MemoryRegistry::deleteKey(RootKey root, std::string_view path) {
    {
        std::lock_guard lock(m_mutex);
        // "A\B\C" gives parent path "A\B\" and erases "c" from it; components drops the trailing
        // backslash again.
        auto parts = components(path);
        if (parts.empty())
            return Error{"A registry root cannot be deleted."};
        std::string parentPath;
        for (size_t i = 0; i + 1 < parts.size(); ++i)
            parentPath.append(parts[i]).append("\\");
        Key* parent = findKey(root, parentPath);
        if (!parent || parent->subkeys.erase(lower(parts.back())) == 0)
            return Error{"The registry key \"" + std::string(path) + "\" does not exist."};
    }
    return changed();
}

std::vector<std::string> MemoryRegistry::valueNames(RootKey root, std::string_view path) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    // Names come in the order of the lower-cased names the map sorts by, each in its stored
    // spelling; a missing key gives an empty list.
    if (Key* key = findKey(root, path))
        for (const auto& [id, entry] : key->values)
            names.push_back(entry.first);
    return names;
}

std::vector<std::string> MemoryRegistry::subkeyNames(RootKey root, std::string_view path) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    if (Key* key = findKey(root, path))
        for (const auto& [id, child] : key->subkeys)
            names.push_back(child->name);
    return names;
}

std::string MemoryRegistry::toRegText() const {
    std::lock_guard lock(m_mutex);
    std::string out = std::string(kHeader) + "\n";
    // Every key is written, empty ones too, so that a created key survives a restart.
    auto writeKey = [&](auto& self, const Key& key, const std::string& path, bool isRoot) -> void {
        // A root gets a section only when it holds values of its own; its subkeys are written
        // either way, in the order of their lower-cased names.
        if (!isRoot || !key.values.empty()) {
            out += "\n[" + path + "]\n";
            for (const auto& [id, entry] : key.values) {
                // An empty name is the default value, written as @.
                out += entry.first.empty() ? "@" : quote(entry.first);
                out += "=" + formatValue(entry.second) + "\n";
            }
        }
        for (const auto& [id, child] : key.subkeys)
            self(self, *child, path + "\\" + child->name, false);
    };
    for (const auto& root : m_roots)
        writeKey(writeKey, *root, root->name, true);
    return out;
}

Status MemoryRegistry::loadRegText(std::string_view text) {
    // A UTF-8 byte order mark before the header is skipped.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // Built apart from this registry and without its lock, so an error below returns before the
    // current tree is touched.
    MemoryRegistry fresh;
    Key* current = nullptr;
    bool sawHeader = false;
    const auto lines = logicalLines(text);
    for (const auto& [number, line] : lines) {
        auto fail = [&, number = number](std::string_view why) {
            return Error{"line " + std::to_string(number) + ": " + std::string(why)};
        };
        std::string_view view = line;
        while (!view.empty() && (view.back() == ' ' || view.back() == '\t'))
            view.remove_suffix(1);
        // Blank lines and lines starting with ';' are skipped, even before the header.
        if (view.empty() || view.front() == ';')
            continue;
        if (!sawHeader) {
            if (view != kHeader)
                return fail("the file does not start with \"" + std::string(kHeader) + "\"");
            sawHeader = true;
            continue;
        }
        if (view.front() == '[') {
            if (view.back() != ']')
                return fail("a key line does not end with ']'");
            std::string_view path = view.substr(1, view.size() - 2);
            bool remove = path.starts_with('-');
            if (remove)
                path.remove_prefix(1);
            std::string_view rootName = path.substr(0, path.find('\\'));
            const RootName* root = nullptr;
            // Root names match without regard to letter case; the rest of the path, such as
            // "\Software\A", goes to components, which skips its leading backslash.
            for (const auto& candidate : kRootNames)
                if (lower(candidate.name) == lower(rootName))
                    root = &candidate;
            if (!root)
                return fail("unknown registry root \"" + std::string(rootName) + "\"");
            std::string_view rest = path.substr(rootName.size());
            if (remove) {
                // "[-key]" asks for the key to be gone: one that is not there
                // (or a root, which cannot go) is as good as removed.
                (void)fresh.deleteKey(root->root, rest);
                // No key is current after a removal, so a value line that follows fails until the
                // next key line.
                current = nullptr;
            } else {
                // A key line for an existing key just makes it current again, and later values add
                // to it.
                current = fresh.makeKey(root->root, rest);
            }
            continue;
        }
        if (!current)
            return fail("a value stands outside any key");
        std::string name;
        size_t pos = 0;
        if (view.front() == '@') {
            pos = 1;
        } else {
            auto quoted = unquote(view, pos);
            if (!quoted)
                return fail("a value name is not a quoted string");
            name = std::move(*quoted);
        }
        // After "@" or the quoted name the next character must be '='; no space may stand before
        // it.
        if (pos >= view.size() || view[pos] != '=')
            return fail("a value line has no '='");
        std::string_view data = view.substr(pos + 1);
        // "-" as the data removes the value; one that is absent is no error.
        if (data == "-") {
            current->values.erase(lower(name));
            continue;
        }
        auto value = parseValue(data);
        if (!value)
            return fail("the value of \"" + name + "\" cannot be read");
        // Unlike setValue, this takes the spelling of the name as written on this line.
        current->values[lower(name)] = {name, std::move(*value)};
    }
    // Reached only when every line was blank or a comment: an empty text is accepted and empties
    // every root, but a text of only comments is refused.
    if (!sawHeader && !text.empty())
        return Error{"the file does not start with \"" + std::string(kHeader) + "\""};
    {
        std::lock_guard lock(m_mutex);
        // Three roots are moved in, one per entry of kRootNames; fresh is left holding null
        // pointers and is destroyed on return.
        for (int i = 0; i < 3; ++i)
            m_roots[i] = std::move(fresh.m_roots[i]);
    }
    return {};
}

} // namespace tolva::platform
