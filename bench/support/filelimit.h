#pragma once

// Lets this process hold as many sockets as the system allows.
void raiseFileLimit();
