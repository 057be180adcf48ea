#pragma once

#include <string>
#include <string_view>

namespace tolva {

// The account record of one local profile (settings field 40):
//
//   F R LL s text e  LL s text e  LL s text e  LL s text e  LL s text e
//   | |  user name     identity      third        user id      password
//   | remember flag    token
//   first flag: created from a portal identity
//
// LL is the text's length in two decimal digits; s and e are a separator and an
// end character: "&*", "&$", "!*", "&*", "&*". Readers take s and e as they come.
struct ProfileRecord {
    bool fromIdentity = false;
    bool remember = false;
    std::string userName;
    std::string identityToken;
    std::string third;
    std::string userId;
    std::string password;

    // The profile's name in lists: the user name followed by the third text.
    std::string displayName() const { return userName + third; }

    // The field-40 text. It always fits the field's 133 characters: texts are
    // cut (at character boundaries) to 99 bytes each, and then, while the record
    // is still too long, from the third text, the user name, the identity token,
    // the user id and last the password, so the credentials survive longest.
    std::string toText() const;
    // Reads a field-40 text; a malformed length yields a shorter or empty text.
    static ProfileRecord parse(std::string_view text);

    bool operator==(const ProfileRecord&) const = default;
};

} // namespace tolva
