#pragma once
// The line settings of this system as small pure functions on a termios
// record: each changes only the fields it names, so every other setting read
// from the driver (flow control, modem lines, special characters) is written
// back unchanged.
#include <termios.h>

namespace lumora {

// Byte-transparent input and output: no echo, no line editing, no signals,
// no translation of CR/LF, no stripping of the eighth bit, no XON/XOFF
// handling of received bytes (the transfer frames carry every byte value),
// receiver on. Software flow control of the output side (IXOFF), hardware
// flow control, CLOCAL/HUPCL and the control characters stay as they are.
void SetRaw(termios& t);
void SetDataBits8(termios& t);
void SetParityNone(termios& t);
void SetStopBits1(termios& t);
// The speed both ways. False (t unchanged) for a speed the system has no
// constant for.
bool SetSpeed(termios& t, int baud);
// The output speed in baud; 0 for one without a known number.
int GetSpeed(const termios& t);
// 8-N-1 at baud: the settings of every speed change.
bool SetFrame8N1(termios& t, int baud);
// Raw 8-N-1 at baud: the settings applied at open.
bool SetRaw8N1(termios& t, int baud);

}  // namespace lumora
