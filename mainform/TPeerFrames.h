#pragma once

#include "TShareJson.h"
#include "TShareMirror.h"

#include <vector>

class TCanvas;
class TMainForm;

// The others in a shared room on the sheet: each one's selected boxes
// framed in their colour, their current box framed wider with their name
// over it. Drawn last, over the diagram.
void DrawPeerFrames(TCanvas &canvas, const TMainForm &form, const TShareMirror &mirror,
                    const std::vector<TSharePeer> &peers);
