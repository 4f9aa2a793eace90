// The key names of the controls file and the screens; see key_names.h.
#include "input/key_names.h"

#include <allegro.h>

#include <cctype>
#include <cstring>

// One key: its name and its code.
struct NamedKey {
    const char *name;
    int code;
};

#define K(n)        \
    {               \
#n, KEY_##n \
    }
// Every key of the library's keyboard header, in its order.
static const NamedKey NAMED_KEYS[] = {
    K(A),
    K(B),
    K(C),
    K(D),
    K(E),
    K(F),
    K(G),
    K(H),
    K(I),
    K(J),
    K(K),
    K(L),
    K(M),
    K(N),
    K(O),
    K(P),
    K(Q),
    K(R),
    K(S),
    K(T),
    K(U),
    K(V),
    K(W),
    K(X),
    K(Y),
    K(Z),
    K(0),
    K(1),
    K(2),
    K(3),
    K(4),
    K(5),
    K(6),
    K(7),
    K(8),
    K(9),
    K(0_PAD),
    K(1_PAD),
    K(2_PAD),
    K(3_PAD),
    K(4_PAD),
    K(5_PAD),
    K(6_PAD),
    K(7_PAD),
    K(8_PAD),
    K(9_PAD),
    K(F1),
    K(F2),
    K(F3),
    K(F4),
    K(F5),
    K(F6),
    K(F7),
    K(F8),
    K(F9),
    K(F10),
    K(F11),
    K(F12),
    K(ESC),
    K(TILDE),
    K(MINUS),
    K(EQUALS),
    K(BACKSPACE),
    K(TAB),
    K(OPENBRACE),
    K(CLOSEBRACE),
    K(ENTER),
    K(COLON),
    K(QUOTE),
    K(BACKSLASH),
    K(BACKSLASH2),
    K(COMMA),
    K(STOP),
    K(SLASH),
    K(SPACE),
    K(INSERT),
    K(DEL),
    K(HOME),
    K(END),
    K(PGUP),
    K(PGDN),
    K(LEFT),
    K(RIGHT),
    K(UP),
    K(DOWN),
    K(SLASH_PAD),
    K(ASTERISK),
    K(MINUS_PAD),
    K(PLUS_PAD),
    K(DEL_PAD),
    K(ENTER_PAD),
    K(PRTSCR),
    K(PAUSE),
    K(ABNT_C1),
    K(YEN),
    K(KANA),
    K(CONVERT),
    K(NOCONVERT),
    K(AT),
    K(CIRCUMFLEX),
    K(COLON2),
    K(KANJI),
    K(EQUALS_PAD),
    K(BACKQUOTE),
    K(SEMICOLON),
    K(COMMAND),
    K(LSHIFT),
    K(RSHIFT),
    K(LCONTROL),
    K(RCONTROL),
    K(ALT),
    K(ALTGR),
    K(LWIN),
    K(RWIN),
    K(MENU),
    K(SCRLOCK),
    K(NUMLOCK),
    K(CAPSLOCK),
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

int named_key(int i)
{
    return i >= 0 && i < NAMED_KEY_COUNT ? NAMED_KEYS[i].code : -1;
}
