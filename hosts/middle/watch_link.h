// A game sent as a link: the page's address with the fragment #watch=
// followed by the recording's bytes in base64url (RFC 4648's URL-safe
// alphabet, no padding), so that any copy of the page, offline too, plays
// it from the address alone. The window's --play takes such a link, or its
// fragment, as well as a file. The page has its own copy of the code in
// hosts/browser/share.js; both read what the other writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The bytes in base64url, without padding.
std::string base64url(const std::vector<uint8_t>& bytes);

// Back to bytes: padding is taken or left out, but only whole (one or two
// '=' at the end, as the length asks); any character outside the alphabet,
// a length that leaves a lone character, or a last character whose spare
// bits are not zero is an error, so that every text decodes to one byte
// string at most and a changed character never gives the same bytes. The
// error is one line that names the character and where it stands.
bool fromBase64url(std::string_view text, std::vector<uint8_t>& bytes, std::string& error);

// The fragment that carries a recording: "#watch=" and its bytes.
std::string watchFragment(const std::vector<uint8_t>& bytes);

// Whether what was given is a link by its form alone: http:// or https://
// at its start, or a fragment (#watch=..., or watch=... without its '#').
// Anything else is a file's name. The form decides, never the file system,
// so a link's text never reaches a path (a file whose name looks like a
// link is given as ./NAME).
bool looksLikeWatchLink(std::string_view given);

// The recording a link (or its fragment) holds, or why it holds none.
// A fragment other than #watch= with base64url after it (another site's,
// or an entry of a score table) holds none, and says so.
bool recordingOfLink(std::string_view link, std::vector<uint8_t>& bytes, std::string& error);
