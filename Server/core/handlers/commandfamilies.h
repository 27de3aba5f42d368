#pragma once

class ServerContext;
class SessionDispatcher;

// Registers every command family (session and presence, plans, announcements, messages, the
// file register, calendar feed tokens), the services' login steps (month summary, month plans, stored messages,
// announcements, in that order) and the re-delivery of stored messages at every 11th keep-alive.
// A new family is added here.
void addCommandFamilies(SessionDispatcher &dispatcher, ServerContext &context);
