// logincheck PORT LOGIN: logs in to the server on 127.0.0.1:PORT with the password read from
// standard input; exit 0 when the server accepts the login and sends the organisation.
#include "testclient.h"

#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: logincheck PORT LOGIN  (password on standard input)\n");
        return 2;
    }
    std::string password;
    std::getline(std::cin, password);
    TestClient client;
    if (!client.connectTo(quint16(std::stoi(argv[1])))) {
        std::fprintf(stderr, "logincheck: cannot connect to port %s\n", argv[1]);
        return 1;
    }
    const auto outcome =
        client.login(TestClient::loginRecord(QString::fromLocal8Bit(argv[2]), QString::fromStdString(password)));
    if (!outcome || !outcome->result.IsLogin) {
        std::fprintf(stderr, "logincheck: the login was refused\n");
        return 1;
    }
    std::printf("logincheck: logged in, %lld departments, %lld users\n", qint64(outcome->branches.size()),
                qint64(outcome->employees.size()));
    return 0;
}
