// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words of a command written on one line, as kep-plot watch --on-change
// takes it: no shell reads it, so nothing in it is expanded.
//
// Words are separated by spaces and tabs. Within single quotes every
// character stands for itself, up to the next single quote. Within double
// quotes every character stands for itself but \" and \\, which stand for
// " and \. Outside quotes a backslash takes the next character as it is (a
// space, a quote, a backslash). Quoted and plain parts next to each other
// make one word (--data='a b' is --data=a b); '' and "" make an empty word.
// $, *, ~, ;, |, > and the rest are passed as written.

#include <QString>
#include <QStringList>

#include <variant>

namespace kep {

// The words of `line`: the program first, then its arguments; or, when a
// quote is not closed, the line ends in a lone backslash or holds no word,
// a sentence saying so.
std::variant<QStringList, QString> commandWords(const QString& line);

} // namespace kep
