/*
 * Parses the built-in resource text into tables of menus, accelerators, toolbars and strings, and
 * answers look-ups on them. Lines cuts the text into words, Reader handles nested menus, and
 * ParseCommandResources handles the other entries. All three share one error string: Lines::Next
 * returns false both at the end of the text and on an unclosed quote, so callers test the error to
 * tell the two apart. ProgramResources runs the parse on first use and keeps the result for the
 * rest of the run.
 */
#include "app/CommandResources.h"

#include <charconv>
#include <functional>
#include <set>
#include <cstdio>
#include <cstdlib>

// A const object at namespace scope is local to its source file unless declared extern, so the
// word is needed to reach the definition elsewhere.
extern const char* const kCommandResourcesText;

namespace {

class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text) {}
    // The next line that is not blank or a comment, as words; false at the end.
    bool Next(std::vector<std::string>& words, std::string& error);
    int Number() const { return m_number; }

private:
    // A view, not a copy: the text must outlive this object.
    std::string_view m_text;
    std::size_t m_pos = 0;
    // Counts blank and comment lines too, so error messages give the line's real place in the
    // text.
    int m_number = 0;
};

// Blank and comment lines leave words empty, and the loop goes on to the next line. At the end of
// the text the error is left as it was.
bool Lines::Next(std::vector<std::string>& words, std::string& error) {
    while (m_pos < m_text.size()) {
        std::size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos)
            end = m_text.size();
        std::string_view line = m_text.substr(m_pos, end - m_pos);
        // For a last line without a line end this is one past the size, which ends the loop on the
        // next call.
        m_pos = end + 1;
        ++m_number;
        words.clear();
        std::size_t i = 0;
        while (i < line.size()) {
            char c = line[i];
            // Taking "\r" as a blank lets text with CR LF line ends parse the same way.
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '#' && words.empty()) {
                // Only a "#" before the first word starts a comment. Later in the line it is an
                // ordinary character, so a trailing remark would be read as extra words.
                break;
            } else if (c == '"') {
                std::string word;
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    char d = line[i++];
                    if (d == '"') {
                        closed = true;
                        break;
                    }
                    // A backslash that ends the line is kept as a plain character; the text is
                    // then reported as unclosed.
                    if (d != '\\' || i >= line.size()) {
                        word += d;
                        continue;
                    }
                    char e = line[i++];
                    if (e == 't')
                        word += '\t';
                    else if (e == 'n')
                        word += '\n';
                    else if (e >= '0' && e <= '7') {
                        // Takes up to three octal digits: \101 goes 1, 8, 65 and gives "A". Larger
                        // values keep their low eight bits, so \777 (511) gives 255.
                        int value = e - '0';
                        for (int k = 0; k < 2 && i < line.size() && line[i] >= '0' && line[i] <= '7'; ++k)
                            value = value * 8 + (line[i++] - '0');
                        word += char(value & 0xFF);
                    } else
                        word += e;
                }
                if (!closed) {
                    error = "line " + std::to_string(m_number) + ": unclosed text";
                    return false;
                }
                words.push_back("\"" + word); // a leading quote marks a text
            } else {
                // A bare word runs to the next blank, and a quote inside it has no special
                // meaning.
                std::size_t start = i;
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                    ++i;
                words.emplace_back(line.substr(start, i - start));
            }
        }
        if (!words.empty())
            return true;
    }
    return false;
}

// A bare word can't begin with a quote, so the mark is unambiguous. An empty text is the mark
// alone, and substr(1) on it gives an empty string.
bool IsText(const std::string& word) { return !word.empty() && word[0] == '"'; }

// The whole word must be a decimal number that fits: a sign, an empty word or an overflow fails.
// "12x" fails too, but leaves 12 in value, so value counts only when the result is true.
bool ToNumber(const std::string& word, unsigned& value) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size();
}

struct Reader {
    Lines lines;
    // The caller's string, the same one that is handed to Lines::Next.
    std::string& error;

    // Returns false so that a caller can report and leave in one statement. The number is that of
    // the line read last.
    bool Fail(const std::string& what) {
        error = "line " + std::to_string(lines.Number()) + ": " + what;
        return false;
    }

    // Reads up to the "end" of its own level; each popup calls it again, and that call consumes
    // the popup's "end".
    bool ReadMenu(std::vector<MenuItemData>& items, int depth) {
        std::vector<std::string> w;
        while (lines.Next(w, error)) {
            if (w[0] == "end")
                return true;
            MenuItemData item;
            if (w[0] == "separator" && w.size() == 1) {
                item.separator = true;
            } else if (w[0] == "popup" && w.size() == 2 && IsText(w[1])) {
                // The top call has depth 0, so popups may nest nine deep; a tenth is refused. This
                // bounds the recursion.
                if (depth > 8)
                    return Fail("menus nested too deep");
                item.popup = true;
                item.label = w[1].substr(1);
                if (!ReadMenu(item.items, depth + 1))
                    return false;
            } else if (w[0] == "item" && (w.size() == 3 || (w.size() == 4 && w[3] == "grayed")) &&
                       ToNumber(w[1], item.id) && IsText(w[2])) {
                item.label = w[2].substr(1);
                item.grayed = w.size() == 4;
            } else {
                return Fail("bad menu line");
            }
            items.push_back(std::move(item));
        }
        // An error set by Next is more exact and must not be overwritten; only a plain end of text
        // means a missing "end".
        return error.empty() ? Fail("menu without end") : false;
    }
};

} // namespace

// On failure out keeps the entries read before the fault. A repeated id adds to an earlier menu or
// accelerator table, but replaces an earlier toolbar or string.
bool ParseCommandResources(std::string_view text, CommandResources& out, std::string& error) {
    error.clear();
    out = CommandResources();
    Reader reader{Lines(text), error};
    std::vector<std::string> w;
    while (reader.lines.Next(w, error)) {
        unsigned id = 0;
        if (w[0] == "menu" && w.size() == 2 && ToNumber(w[1], id)) {
            if (!reader.ReadMenu(out.menus[id], 0))
                return false;
        } else if (w[0] == "accelerators" && w.size() == 2 && ToNumber(w[1], id)) {
            std::vector<AcceleratorData>& table = out.accelerators[id];
            std::vector<std::string> a;
            bool ended = false;
            // ended is tested first, so the line after "end" is left for the outer loop.
            while (!ended && reader.lines.Next(a, error)) {
                AcceleratorData accel;
                if (a[0] == "end" && a.size() == 1)
                    ended = true;
                else if (a.size() == 2 && ToNumber(a[0], accel.id)) {
                    accel.key = a[1];
                    table.push_back(accel);
                } else
                    return reader.Fail("bad accelerator line");
            }
            if (!ended)
                return error.empty() ? reader.Fail("accelerators without end") : false;
        } else if (w[0] == "toolbar" && w.size() == 4 && ToNumber(w[1], id)) {
            ToolbarData bar;
            bar.id = id;
            unsigned width = 0, height = 0;
            // The upper limit also keeps the conversion to int in range.
            if (!ToNumber(w[2], width) || !ToNumber(w[3], height) || width > 256 || height > 256)
                return reader.Fail("bad toolbar size");
            bar.buttonWidth = int(width);
            bar.buttonHeight = int(height);
            std::vector<std::string> b;
            bool ended = false;
            while (!ended && reader.lines.Next(b, error)) {
                if (b[0] == "end" && b.size() == 1) {
                    ended = true;
                    break;
                }
                // Buttons may be spread over several lines; their order in the text is their order
                // on the bar.
                for (const std::string& word : b) {
                    unsigned button = 0;
                    if (!ToNumber(word, button))
                        return reader.Fail("bad toolbar button");
                    bar.buttons.push_back(button);
                }
            }
            if (!ended)
                return error.empty() ? reader.Fail("toolbar without end") : false;
            // Stored only after its "end" was seen, so a half-read toolbar never reaches out.
            out.toolbars[id] = std::move(bar);
        } else if (w[0] == "string" && w.size() == 3 && ToNumber(w[1], id) && IsText(w[2])) {
            out.strings[id] = w[2].substr(1);
        } else {
            return reader.Fail("unknown entry \"" + w[0] + "\"");
        }
    }
    return error.empty();
}

std::string CommandResources::Prompt(unsigned id) const {
    auto it = strings.find(id);
    if (it == strings.end())
        return {};
    // With the string "Open a file\nOpen" this gives "Open a file" and Tip gives "Open". Without a
    // line end find returns npos and the whole string is the prompt.
    return it->second.substr(0, it->second.find('\n'));
}

std::string CommandResources::Tip(unsigned id) const {
    auto it = strings.find(id);
    if (it == strings.end())
        return {};
    std::size_t newline = it->second.find('\n');
    return newline == std::string::npos ? std::string() : it->second.substr(newline + 1);
}

namespace {
// Searches depth first in menu order and never returns a popup or a separator. The pointer leads
// into the given tables, so it lasts only while they are unchanged.
const MenuItemData* FindIn(const std::vector<MenuItemData>& items, unsigned id) {
    for (const MenuItemData& item : items) {
        if (item.popup) {
            if (const MenuItemData* found = FindIn(item.items, id))
                return found;
        } else if (!item.separator && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}
} // namespace

// Null stands for an unknown menu as well as for an id the menu lacks.
const MenuItemData* CommandResources::FindMenuItem(unsigned menuId, unsigned id) const {
    auto it = menus.find(menuId);
    return it == menus.end() ? nullptr : FindIn(it->second, id);
}

std::string CommandResources::CommandName(unsigned id) const {
    std::string tip = Tip(id);
    if (!tip.empty())
        return tip;
    // The map runs in increasing menu id, so a command found in several menus takes its label from
    // the lowest one.
    for (const auto& [menuId, items] : menus)
        if (const MenuItemData* item = FindIn(items, id))
            return PlainMenuLabel(item->label);
    return {};
}

// "&Open\tCtrl+O" becomes "Open". Each "&" is dropped, so a doubled one vanishes as well.
std::string PlainMenuLabel(const std::string& label) {
    std::string plain;
    for (char c : label.substr(0, label.find('\t')))
        if (c != '&')
            plain += c;
    return plain;
}

const CommandResources& ProgramResources() {
    // A local static is set up once, on the first call, even with several threads; the reference
    // returned stays valid until the program ends.
    static const CommandResources resources = [] {
        CommandResources parsed;
        std::string error;
        if (!ParseCommandResources(kCommandResourcesText, parsed, error)) {
            // The text is built into the program: a fault here is a build fault.
            std::fprintf(stderr, "command resources: %s\n", error.c_str());
            std::abort();
        }
        return parsed;
    }();
    return resources;
}

std::vector<unsigned> MenuAndToolbarIds(const CommandResources& resources) {
    // The set gives both the increasing order and the removal of duplicates.
    std::set<unsigned> ids;
    // A lambda held in auto can't call itself by name, hence std::function; the capture by
    // reference lets it reach walk.
    std::function<void(const std::vector<MenuItemData>&)> walk = [&](const std::vector<MenuItemData>& items) {
        for (const MenuItemData& item : items) {
            if (item.popup)
                walk(item.items);
            else if (!item.separator && item.id != 0)
                ids.insert(item.id);
        }
    };
    for (const auto& [menuId, items] : resources.menus)
        walk(items);
    for (const auto& [barId, bar] : resources.toolbars)
        for (unsigned id : bar.buttons)
            if (id != 0) ids.insert(id);
    return {ids.begin(), ids.end()};
}
