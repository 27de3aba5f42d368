#pragma once

class ClientCore;

namespace shell {
class WindowOpeners;
}

// Registers the plan editor (a new plan on the day given as the argument), the plan query and
// the statistics query with the openers, and opens an editor for every plan the server sends in
// answer to a plan request and a result window for every query answer.
void registerPlanWindows(shell::WindowOpeners &openers, ClientCore &core);
