// The tokens of a resource script, after its preprocessor lines have been
// obeyed and its macros replaced.
#pragma once

#include <string>
#include <vector>

enum class TokenKind {
    Name,   // a keyword or a name: DIALOGEX, BEGIN, WS_POPUP, ...
    Number, // its value is in number
    Text,   // a string, quotes removed and escapes decoded
    Mark,   // one punctuation character: , | ( ) - + ~ { }
};

struct Token {
    TokenKind kind;
    std::string text; // the name, the decoded string or the mark
    long long number;
    std::string file;
    int line;
};

typedef std::vector<Token> TokenList;

// "file:line: " for messages about a token.
std::string Where(const Token &token);
