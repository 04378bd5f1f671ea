/*
 * Takes a multipart form apart in memory: formBoundary gets the separator out of the Content-Type,
 * then formFields walks the body from one delimiter to the next, cutting out each part's headers
 * and content. Header and parameter names are matched without regard to case, while values keep
 * theirs. A body that breaks the form at any point gives nullopt, so a half-read set of fields
 * never comes out.
 */
#include "server/multipart_form.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The value of `parameter` (name, boundary) in a header's value: quoted or
// bare, or nullopt.
std::optional<std::string> headerParameter(const std::string& value, const std::string& parameter) {
    // The search runs on a lower-case copy but the value is cut from the original, since a
    // boundary is case-sensitive; lowering byte by byte keeps the positions equal.
    const std::string lower = lowered(value);
    for (size_t at = lower.find(parameter + "="); at != std::string::npos; at = lower.find(parameter + "=", at + 1)) {
        // The hit must start a parameter: in filename="a"; name="b" the first "name=" lies inside
        // filename, after an e, and is passed over.
        if (at > 0 && lower[at - 1] != ';' && lower[at - 1] != ' ' && lower[at - 1] != '\t') continue;
        size_t start = at + parameter.size() + 1;
        if (start < value.size() && value[start] == '"') {
            const size_t end = value.find('"', start + 1);
            if (end == std::string::npos) return std::nullopt;
            return value.substr(start + 1, end - start - 1);
        }
        return value.substr(start, value.find_first_of("; \t", start) - start);
    }
    return std::nullopt;
}

// The name of a part, from its Content-Disposition header.
std::optional<std::string> partName(const std::string& headers) {
    size_t line = 0;
    while (line < headers.size()) {
        size_t end = headers.find("\r\n", line);
        if (end == std::string::npos) end = headers.size();
        const std::string header = headers.substr(line, end - line);
        if (lowered(header).rfind("content-disposition:", 0) == 0) return headerParameter(header, "name");
        line = end + 2;
    }
    return std::nullopt;
}

// Where the delimiter line that ends a part's content starts (its CR LF):
// the delimiter followed by CR LF, or by "--" for the last.
size_t nextDelimiter(const std::string& body, const std::string& delimiter, size_t from) {
    for (size_t at = body.find("\r\n" + delimiter, from); at != std::string::npos;
         at = body.find("\r\n" + delimiter, at + 1)) {
        // Content may hold text that merely begins like the delimiter: with boundary AB, a line
        // --ABC goes on with neither CR LF nor "--", so the search continues.
        const size_t after = at + 2 + delimiter.size();
        if (body.compare(after, 2, "\r\n") == 0 || body.compare(after, 2, "--") == 0) return at;
    }
    return std::string::npos;
}

}  // namespace

std::optional<std::string> formBoundary(const std::string& content_type) {
    if (lowered(content_type).rfind("multipart/form-data", 0) != 0) return std::nullopt;
    std::optional<std::string> boundary = headerParameter(content_type, "boundary");
    if (!boundary || boundary->empty() || boundary->size() > 70) return std::nullopt;
    return boundary;
}

std::optional<std::map<std::string, std::string>> formFields(const std::string& body, const std::string& boundary) {
    const std::string delimiter = "--" + boundary;
    if (body.compare(0, delimiter.size(), delimiter) != 0) return std::nullopt;
    std::map<std::string, std::string> fields;
    size_t at = delimiter.size();
    for (;;) {
        if (body.compare(at, 2, "--") == 0) return fields;  // the closing delimiter
        if (body.compare(at, 2, "\r\n") != 0) return std::nullopt;
        const size_t headers_end = body.find("\r\n\r\n", at + 2);
        if (headers_end == std::string::npos) return std::nullopt;
        const std::optional<std::string> name = partName(body.substr(at + 2, headers_end - at - 2));
        const size_t content = headers_end + 4;
        const size_t next = nextDelimiter(body, delimiter, content);
        if (!name || next == std::string::npos) return std::nullopt;
        fields[*name] = body.substr(content, next - content);
        // The CR LF at next belongs to the delimiter, not to the content; skipping both leaves at
        // just behind the delimiter, where the loop's first two checks look.
        at = next + 2 + delimiter.size();
    }
}
