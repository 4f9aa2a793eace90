// The window's words for a failure; see failure_words.h.
#include "screens/failure_words.h"

#include <regex>
#include <vector>

// Put in front of an unmatched line with one space between, e.g. "disk full" becomes "O JOGO NAO
// PODE CONTINUAR: disk full".
const char *const UNKNOWN_FAILURE_WORDS = "O JOGO NAO PODE CONTINUAR:";

// An English line's shape, and the words it becomes ($1... are the shape's groups).
struct FailureShape {
    // An ECMAScript pattern that must match the whole trimmed line, since failure_words uses
    // regex_match, not regex_search.
    const char *english;
    // A format string for match_results::format: $1, $2… become the groups' text, so "cannot find
    // the host 'x.lan'" becomes "ENDERECO DESCONHECIDO: x.lan".
    const char *words;
};

// In order: the first shape a line has whole gives its words.
static const FailureShape SHAPES[] = {
    // a game of two machines, and a spectator
    {R"(no game answered at (.+))", "NINGUEM RESPONDEU EM $1"},
    {R"(refused by (.+): the game is full)", "O JOGO EM $1 ESTA CHEIO"},
    {R"(refused by (.+): another version \(version (.+) there, (.+) here\))",
     "O JOGO EM $1 E DE OUTRA VERSAO: $2 LA, $3 AQUI"},
    {R"(refused by (.+): another version)", "O JOGO EM $1 E DE OUTRA VERSAO"},
    {R"(refused by (.+): not greeted as this game)", "O JOGO EM $1 RECUSOU A ENTRADA"},
    {R"(cannot join (.+): version (.+) there, (.+) here)", "O JOGO EM $1 E DE OUTRA VERSAO: $2 LA, $3 AQUI"},
    {R"(cannot join (.+): it is not this game)", "O QUE RESPONDEU EM $1 NAO E ESTE JOGO"},
    {R"(cannot listen on port (\d+) \(is another program using it\?\))",
     "A PORTA $1 ESTA OCUPADA (OUTRO PROGRAMA A USA?)"},
    {R"(cannot find the host '(.+)')", "ENDERECO DESCONHECIDO: $1"},
    {R"(cannot open a connection to (.+))", "NAO FOI POSSIVEL ABRIR UMA CONEXAO COM $1"},
    {R"(the other player ended the game)", "O OUTRO JOGADOR SAIU DO JOGO"},
    {R"(lost the other player: nothing heard for (.+) s)", "O OUTRO JOGADOR SUMIU: NADA CHEGOU DELE EM $1 S"},
    {R"(lost the other player: its link closed)", "O OUTRO JOGADOR SUMIU: A CONEXAO FECHOU"},
    {R"(the two games parted at stage tick (\d+))", "OS DOIS JOGOS DIVERGIRAM NO TIQUE $1 DA FASE"},
    {R"(the players' game ended)", "O JOGO DOS JOGADORES TERMINOU"},
    {R"(dropped by (.+): this spectator fell too far behind the game)",
     "O JOGO EM $1 DESLIGOU ESTE ESPECTADOR: FICOU ATRASADO DEMAIS"},
    // the pictures and the data directory
    {R"(picture (\S+) cannot be opened: No such file or directory)", "FALTA A FIGURA $1"},
    {R"(picture (\S+) cannot be (opened|read).*)", "A FIGURA $1 NAO PODE SER LIDA"},
    {R"(picture (\S+) is (\d+)x(\d+), smaller than the (\d+)x(\d+) the game needs)",
     "A FIGURA $1 TEM $2 X $3, MENOS QUE OS $4 X $5 DE QUE O JOGO PRECISA"},
    {R"(picture (\S+) (is a PNG file|is a JPEG file|is not a BMP file).*)", "A FIGURA $1 NAO E UM ARQUIVO BMP"},
    {R"(picture (\S+) is (a directory|a FIFO|a device|a socket|not a regular file).*)",
     "A FIGURA $1 NAO E UM ARQUIVO COMUM"},
    {R"(picture (\S+) .*)", "A FIGURA $1 ESTA DANIFICADA"},
    {R"(data directory (.+) cannot be opened: .*)", "A PASTA DE DADOS $1 NAO PODE SER ABERTA"},
    {R"(cannot tell where the program lies: .*)", "NAO FOI POSSIVEL ACHAR A PASTA DO PROGRAMA"},
    // a replay file
    {R"((.+) is damaged: line (\d+): .*)", "O REPLAY $1 ESTA DANIFICADO NA LINHA $2"},
    {R"((.+) is damaged: .*)", "O REPLAY $1 ESTA DANIFICADO"},
    {R"((.+): cannot be opened: No such file or directory)", "O REPLAY $1 NAO EXISTE"},
    {R"((.+): cannot be (opened|read).*)", "O REPLAY $1 NAO PODE SER LIDO"},
    {R"((.+): recorded by version (.+) of the game, this is (.+))",
     "O REPLAY $1 FOI GRAVADO PELA VERSAO $2 DO JOGO; ESTA E A $3"},
    {R"((.+): format version (.+), this game reads version (\d+))",
     "O REPLAY $1 TEM O FORMATO $2; ESTE JOGO LE O FORMATO $3"},
    {R"((.+): too large for a replay.*)", "O REPLAY $1 E GRANDE DEMAIS"},
    {R"((.+): is (a directory|a FIFO|a device|a socket|not a regular file).*)", "O REPLAY $1 NAO E UM ARQUIVO COMUM"},
    {R"((.+): (not a replay file|empty|cut short in its header|.*not plain text.*|.*no game version.*))",
     "O ARQUIVO $1 NAO E UM REPLAY"},
};

// The shapes, compiled once.
static const std::vector<std::regex> &shapes(void)
{
    // A function-local static built by an immediately called lambda: the patterns are compiled on
    // the first call only, and C++11 makes that first construction thread-safe.
    static const std::vector<std::regex> compiled = [] {
        std::vector<std::regex> all;
        // Kept in SHAPES order, so index i names both the compiled pattern and its words.
        for (const FailureShape &s : SHAPES)
            all.emplace_back(s.english);
        return all;
    }();
    return compiled;
}

std::string failure_words(const std::string &line)
{
    std::string english = line.rfind("quebrapau: ", 0) == 0 ? line.substr(11) : line;
    // The trim matters because '.' does not match a newline, so a trailing "\n" would keep every
    // pattern from matching the whole line.
    while (!english.empty() && (english.back() == '\n' || english.back() == ' '))
        english.pop_back();
    std::smatch match;
    // Table order decides: "picture a.bmp cannot be opened: No such file or directory" hits the
    // missing-file shape before the general "(opened|read)" one, and "picture (\S+) .*" catches
    // any other picture line only after all of them.
    for (size_t i = 0; i < shapes().size(); i++)
        if (std::regex_match(english, match, shapes()[i]))
            return match.format(SHAPES[i].words);
    return std::string(UNKNOWN_FAILURE_WORDS) + " " + english;
}
