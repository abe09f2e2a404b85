#pragma once
// The windows of one program photographed for its help pages, in the order
// a newcomer meets them. Each opens the real window through the program's
// own commands on the session's generated media. Each maker defines its
// program's pair.
//
// Thread: interface thread.
class HelpPictureSession;
class QString;

// "tessaline" or "quorvane": the folder of the program's help pages.
QString PictureProgram();
void MakePictures(HelpPictureSession& session);
