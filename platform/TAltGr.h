#pragma once

// Whether the AltGr key (the right Alt key of layouts that type with it)
// is held now. Windows reports it to programs as Ctrl+Alt or, under Wine,
// as a right Alt alone; X11 turns it into the characters themselves.
bool AltGrHeldNow();
