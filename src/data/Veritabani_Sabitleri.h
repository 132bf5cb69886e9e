#pragma once

#include <QString>

// Values the program and its set-up step must agree on.

// The settings key that may hold the database key (in the scrambled settings
// form); without it the built-in default below is used.
inline const QString kDBKeyIniKey = QStringLiteral("prm_db");

// The built-in database key, kept in the program's scrambled hex form rather
// than as plain text.
inline constexpr const char kDBKeyDefaultScrambled[] = "C28FE8CA28A72FEA8BA9472B8B2C4C484CC8";

// The login values in "Settings.ini", section "Settings", each in the
// scrambled settings form: the status text, the user name and the password
// digest.
inline const QString kLoginSection = QStringLiteral("Settings");
inline const QString kLoginStatusKey = QStringLiteral("prm_1");
inline const QString kLoginUserKey = QStringLiteral("prm_2");
inline const QString kLoginPasswordKey = QStringLiteral("prm_3");
// The login window takes at most this many characters for each value.
inline constexpr int kLoginMaxLength = 15;
