#pragma once

#include <QString>

// Values the program and its set-up step must agree on.

// The settings key that may hold the database key (in the scrambled settings
// form); without it the built-in default below is used.
inline const QString kDBKeyIniKey = QStringLiteral("prm_db");

// The built-in database key, kept in the program's scrambled hex form rather
// than as plain text.
inline constexpr const char kDBKeyDefaultScrambled[] = "C28FE8CA28A72FEA8BA9472B8B2C4C484CC8";
