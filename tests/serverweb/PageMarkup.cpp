/*
 * Picks cell texts, tag names and attribute names out of a page with regular expressions, so tests
 * can tell whether a name stayed text or became markup. The tag and attribute readers share one
 * start-tag pattern, and only cell texts have their references decoded. It suits the simple markup
 * of the table page and is no general HTML parser.
 */
#include "PageMarkup.h"

#include <regex>

namespace {

// One pass from left to right that never looks again at what it has written, so "&amp;lt;" becomes
// "&lt;" and not "<".
std::string Decoded(std::string html) {
    static const std::pair<const char*, const char*> REFERENCES[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    std::string text;
    for (size_t i = 0; i < html.size();) {
        bool replaced = false;
        for (const auto& [reference, character] : REFERENCES) {
            if (html.compare(i, std::char_traits<char>::length(reference), reference) == 0) {
                text += character;
                i += std::char_traits<char>::length(reference);
                replaced = true;
                break;
            }
        }
        if (!replaced) text += html[i++];
    }
    return text;
}

// Start tags only; the page's <style> holds no '<', so none is found inside it.
const std::regex START_TAG(R"(<([a-zA-Z][a-zA-Z0-9]*)([^>]*)>)");

} // namespace

std::vector<std::string> CellTexts(const std::string& page, const std::string& cls) {
    // The class goes into the pattern as it is, so it must hold no regex characters. The dot
    // matches no line break, so a cell has to stand on one line.
    const std::regex cell("<td class=\"" + cls + "\">(.*?)</td>");
    std::vector<std::string> texts;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), cell);
         it != std::sregex_iterator(); ++it) {
        texts.push_back(Decoded((*it)[1]));
    }
    return texts;
}

std::vector<std::string> TagNames(const std::string& page) {
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), START_TAG);
         it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[1]);
    }
    return names;
}

std::vector<std::string> AttributeNames(const std::string& page) {
    // A quoted value is consumed whole, so words inside it are not taken for further attributes.
    static const std::regex attribute(R"(\s([^\s=/>]+)(=("[^"]*"|'[^']*'|[^\s>]*))?)");
    std::vector<std::string> names;
    for (auto tag = std::sregex_iterator(page.begin(), page.end(), START_TAG);
         tag != std::sregex_iterator(); ++tag) {
        const std::string attributes = (*tag)[2];
        for (auto it = std::sregex_iterator(attributes.begin(), attributes.end(), attribute);
             it != std::sregex_iterator(); ++it) {
            names.push_back((*it)[1]);
        }
    }
    return names;
}
