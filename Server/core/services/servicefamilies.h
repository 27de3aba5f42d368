#pragma once

class TServerContext;
class TSessionDispatcher;

// Registers the plan, announcement, message and file-register commands, the services' login
// steps (month summary, month plans, stored messages, announcements, in that order) and the
// re-delivery of stored messages at every 11th keep-alive.
void addServiceFamilies(TSessionDispatcher &dispatcher, TServerContext &context);
