// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_hook/command_words.h"

namespace kep {

std::variant<QStringList, QString> commandWords(const QString& line)
{
    QStringList words;
    QString word;
    bool inWord = false;  // a word has begun, perhaps with an empty quoted part
    QChar quote;          // the quote open, or none
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quote == u'\'') {
            if (c == u'\'')
                quote = QChar();
            else
                word += c;
            continue;
        }
        if (quote == u'"') {
            if (c == u'"')
                quote = QChar();
            else if (c == u'\\' && i + 1 < line.size() && (line[i + 1] == u'"' || line[i + 1] == u'\\'))
                word += line[++i];
            else
                word += c;
            continue;
        }
        if (c == u' ' || c == u'\t') {
            if (inWord)
                words.append(std::exchange(word, QString()));
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'\\') {
            if (i + 1 == line.size())
                return QStringLiteral("it ends in a backslash that takes no character");
            word += line[++i];
        } else {
            word += c;
        }
    }
    if (!quote.isNull())
        return QStringLiteral("its %1 quote is not closed").arg(quote == u'\'' ? u"single" : u"double");
    if (inWord)
        words.append(word);
    if (words.isEmpty())
        return QStringLiteral("it holds no word");
    return words;
}

} // namespace kep
