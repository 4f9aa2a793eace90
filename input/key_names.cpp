// The key names of the controls file and the screens; see key_names.h.
#include "input/key_names.h"

#include <allegro.h>

#include <cctype>
#include <cstring>

// One key: its name in the file, its code, its word on screen.
struct NamedKey {
    const char *name;
    int code;
    const char *word;
};

// One key: its name in the controls file (the library's constant without KEY_),
// its code, and the word the screens show for it.
#define K(n, word) {#n, KEY_##n, word}
// Every key of the library's keyboard header, in its order: the one table of key
// names. The file's names stay those the first files were written with.
static const NamedKey NAMED_KEYS[] = {
    K(A, "A"),
    K(B, "B"),
    K(C, "C"),
    K(D, "D"),
    K(E, "E"),
    K(F, "F"),
    K(G, "G"),
    K(H, "H"),
    K(I, "I"),
    K(J, "J"),
    K(K, "K"),
    K(L, "L"),
    K(M, "M"),
    K(N, "N"),
    K(O, "O"),
    K(P, "P"),
    K(Q, "Q"),
    K(R, "R"),
    K(S, "S"),
    K(T, "T"),
    K(U, "U"),
    K(V, "V"),
    K(W, "W"),
    K(X, "X"),
    K(Y, "Y"),
    K(Z, "Z"),
    K(0, "0"),
    K(1, "1"),
    K(2, "2"),
    K(3, "3"),
    K(4, "4"),
    K(5, "5"),
    K(6, "6"),
    K(7, "7"),
    K(8, "8"),
    K(9, "9"),
    K(0_PAD, "NUM 0"),
    K(1_PAD, "NUM 1"),
    K(2_PAD, "NUM 2"),
    K(3_PAD, "NUM 3"),
    K(4_PAD, "NUM 4"),
    K(5_PAD, "NUM 5"),
    K(6_PAD, "NUM 6"),
    K(7_PAD, "NUM 7"),
    K(8_PAD, "NUM 8"),
    K(9_PAD, "NUM 9"),
    K(F1, "F1"),
    K(F2, "F2"),
    K(F3, "F3"),
    K(F4, "F4"),
    K(F5, "F5"),
    K(F6, "F6"),
    K(F7, "F7"),
    K(F8, "F8"),
    K(F9, "F9"),
    K(F10, "F10"),
    K(F11, "F11"),
    K(F12, "F12"),
    K(ESC, "ESC"),
    K(TILDE, "TILDE"),
    K(MINUS, "MINUS"),
    K(EQUALS, "EQUALS"),
    K(BACKSPACE, "BACKSPACE"),
    K(TAB, "TAB"),
    K(OPENBRACE, "OPENBRACE"),
    K(CLOSEBRACE, "CLOSEBRACE"),
    K(ENTER, "ENTER"),
    K(COLON, "COLON"),
    K(QUOTE, "QUOTE"),
    K(BACKSLASH, "BACKSLASH"),
    K(BACKSLASH2, "BACKSLASH2"),
    K(COMMA, "COMMA"),
    K(STOP, "STOP"),
    K(SLASH, "SLASH"),
    K(SPACE, "ESPACO"),
    K(INSERT, "INSERT"),
    K(DEL, "DELETE"),
    K(HOME, "HOME"),
    K(END, "END"),
    K(PGUP, "PAGE UP"),
    K(PGDN, "PAGE DOWN"),
    K(LEFT, "SETA ESQ"),
    K(RIGHT, "SETA DIR"),
    K(UP, "SETA CIMA"),
    K(DOWN, "SETA BAIXO"),
    K(SLASH_PAD, "NUM /"),
    K(ASTERISK, "NUM *"),
    K(MINUS_PAD, "NUM -"),
    K(PLUS_PAD, "NUM +"),
    K(DEL_PAD, "NUM DEL"),
    K(ENTER_PAD, "NUM ENTER"),
    K(PRTSCR, "PRINT SCREEN"),
    K(PAUSE, "PAUSE"),
    K(ABNT_C1, "ABNT_C1"),
    K(YEN, "YEN"),
    K(KANA, "KANA"),
    K(CONVERT, "CONVERT"),
    K(NOCONVERT, "NOCONVERT"),
    K(AT, "AT"),
    K(CIRCUMFLEX, "CIRCUMFLEX"),
    K(COLON2, "COLON2"),
    K(KANJI, "KANJI"),
    K(EQUALS_PAD, "NUM ="),
    K(BACKQUOTE, "BACKQUOTE"),
    K(SEMICOLON, "SEMICOLON"),
    K(COMMAND, "COMMAND"),
    K(LSHIFT, "SHIFT ESQ"),
    K(RSHIFT, "SHIFT DIR"),
    K(LCONTROL, "CTRL ESQ"),
    K(RCONTROL, "CTRL DIR"),
    K(ALT, "ALT"),
    K(ALTGR, "ALT GR"),
    K(LWIN, "WIN ESQ"),
    K(RWIN, "WIN DIR"),
    K(MENU, "MENU"),
    K(SCRLOCK, "SCROLL LOCK"),
    K(NUMLOCK, "NUM LOCK"),
    K(CAPSLOCK, "CAPS LOCK"),
};
#undef K

static const int NAMED_KEY_COUNT = sizeof NAMED_KEYS / sizeof NAMED_KEYS[0];

int key_by_name(const char *name)
{
    char upper[32];
    size_t n = strlen(name);
    if (n == 0 || n >= sizeof upper)
        return -1;
    for (size_t i = 0; i <= n; i++)
        upper[i] = (char)toupper((unsigned char)name[i]);
    for (const NamedKey &k : NAMED_KEYS)
        if (strcmp(k.name, upper) == 0)
            return k.code;
    return -1;
}

const char *key_name(int k)
{
    for (const NamedKey &named : NAMED_KEYS)
        if (named.code == k)
            return named.name;
    return "?";
}

const char *key_word(int k)
{
    for (const NamedKey &named : NAMED_KEYS)
        if (named.code == k)
            return named.word;
    return "?";
}

int named_key(int i)
{
    return i >= 0 && i < NAMED_KEY_COUNT ? NAMED_KEYS[i].code : -1;
}
