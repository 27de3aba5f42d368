#pragma once

namespace shell {
struct ShellContext;
}

namespace plansui {

// Registers the plan editor (a new plan on the day given as the argument), the plan query and
// the statistics query with the openers, and opens an editor for every plan the server sends in
// answer to a plan request and a result window for every query answer.
void registerWindows(shell::ShellContext &context);

} // namespace plansui
