#pragma once
// Reading the table page back the way a browser would see its markup, for the tests.
#include <string>
#include <vector>

// The text of every <td class="cls"> cell in page order, with the page's references decoded.
std::vector<std::string> CellTexts(const std::string& page, const std::string& cls);
// The names of every start tag in the page, in order.
std::vector<std::string> TagNames(const std::string& page);
// The attribute names of every start tag, in order.
std::vector<std::string> AttributeNames(const std::string& page);
