// The fields of a multipart/form-data body (RFC 7578), read whole once it
// has come: the server takes the body itself, chunk by chunk, so that a
// client that sends it slowly is cut off at its deadline.
#pragma once

#include <map>
#include <optional>
#include <string>

// The boundary named by a Content-Type of multipart/form-data, or nullopt.
std::optional<std::string> formBoundary(const std::string& content_type);

// Each field's content by its name (the last, for a name given twice);
// nullopt when the body is no such form.
std::optional<std::map<std::string, std::string>> formFields(const std::string& body, const std::string& boundary);
