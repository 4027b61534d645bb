#include "updates/addresses.h"

#include "uri/uri_syntax.h"

namespace qprism {
namespace {

using uri::isAlpha;
using uri::isDigit;
using uri::isHex;

bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) {
    switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case ';': case '=':
        return true;
    default:
        return false;
    }
}

// Every character is one of `allowed` or a complete percent-encoding.
template <typename Allowed>
bool allEncoded(std::string_view s, Allowed allowed) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%') {
            if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
            i += 2;
        } else if (!allowed(s[i])) {
            return false;
        }
    }
    return true;
}

bool isPchar(char c) { return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@'; }

bool isHost(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return false;
        const std::string_view literal = host.substr(1, host.size() - 2);
        if (literal.front() == 'v' || literal.front() == 'V') {
            // IPvFuture: "v" hex+ "." (unreserved / sub-delims / ":")+
            const std::size_t dot = literal.find('.');
            if (dot == std::string_view::npos || dot < 2 || dot + 1 == literal.size()) return false;
            for (std::size_t i = 1; i < dot; ++i)
                if (!isHex(literal[i])) return false;
            for (std::size_t i = dot + 1; i < literal.size(); ++i) {
                const char c = literal[i];
                if (!isUnreserved(c) && !isSubDelim(c) && c != ':') return false;
            }
            return true;
        }
        bool colon = false;
        for (const char c : literal) {
            if (c == ':') colon = true;
            else if (!isHex(c) && c != '.') return false;
        }
        return colon;
    }
    return allEncoded(host, [](char c) { return isUnreserved(c) || isSubDelim(c); });
}

}  // namespace

bool isWebAddress(std::string_view text) {
    const auto scheme = uri::scheme(text);
    if (!scheme || !(uri::equalsIgnoringAsciiCase(*scheme, "http") || uri::equalsIgnoringAsciiCase(*scheme, "https")))
        return false;
    std::string_view rest = text.substr(scheme->size() + 1);
    if (rest.substr(0, 2) != "//") return false;
    rest.remove_prefix(2);

    const std::size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);

    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view userinfo = authority.substr(0, at);
        if (!allEncoded(userinfo, [](char c) { return isUnreserved(c) || isSubDelim(c) || c == ':'; }))
            return false;
        authority.remove_prefix(at + 1);
    }
    // The port follows the last colon outside an IP literal.
    const std::size_t literalEnd = authority.rfind(']');
    const std::size_t portColon = authority.rfind(':');
    if (portColon != std::string_view::npos && (literalEnd == std::string_view::npos || portColon > literalEnd)) {
        for (const char c : authority.substr(portColon + 1))
            if (!isDigit(c)) return false;
        authority = authority.substr(0, portColon);
    }
    if (!isHost(authority)) return false;

    const std::size_t hash = tail.find('#');
    const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : tail.substr(hash + 1);
    tail = tail.substr(0, hash);
    const std::size_t question = tail.find('?');
    const std::string_view query = question == std::string_view::npos ? std::string_view() : tail.substr(question + 1);
    const std::string_view path = tail.substr(0, question);

    const auto queryChar = [](char c) { return isPchar(c) || c == '/' || c == '?'; };
    return allEncoded(path, [](char c) { return isPchar(c) || c == '/'; }) && allEncoded(query, queryChar) &&
           allEncoded(fragment, queryChar);
}

std::string webAddressHost(std::string_view address) {
    std::string_view authority = address.substr(address.find("//") + 2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    const std::size_t literalEnd = authority.rfind(']');
    const std::size_t portColon = authority.rfind(':');
    if (portColon != std::string_view::npos && (literalEnd == std::string_view::npos || portColon > literalEnd))
        authority = authority.substr(0, portColon);
    std::string host(authority);
    for (char& c : host)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return host;
}

}  // namespace qprism
