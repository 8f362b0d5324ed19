#pragma once

class TMainForm;
struct TIdee;

// Bringing a box into view: centred (a found box), or only where it is
// not wholly in view already (the keyboard's current box). A scroll bar's
// range grows past the usual one only for a box that lies beyond it.
void CentreOnBox(TMainForm &form, const TIdee &idee);
void ScrollBoxIntoView(TMainForm &form, const TIdee &idee);
