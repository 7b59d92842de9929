#pragma once
// Lines of 8-bit text files: CR LF, a lone CR and a lone LF each end a line, a last line without an
// end counts, and a zero byte ends the text.
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> SplitLines(std::string_view bytes);
// Every line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);
