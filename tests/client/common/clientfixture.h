#pragma once

#include "clientcore.h"
#include "clientstore.h"

#include "../picker/organisation.h"

#include <QTemporaryDir>

#include <memory>

// A client object with its own settings and data folders, holding the small organisation as if
// "dev1" (张三, 研发部) had logged in with the given message right.
struct ClientFixture {
    explicit ClientFixture(int sendId = 3)
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
        ClientCore::Options options;
        options.settingsPath = dir.filePath("config/Vellum/Client.conf");
        options.configFolder = dir.filePath("config");
        options.paths = ClientPaths::under(dir.filePath("data/Vellum/Client"), dir.path());
        core = std::make_unique<ClientCore>(options);
        core->store().setLoginName("dev1");
        const QVector<Branch> branchs = testorg::branchs();
        for (int i = 0; i < branchs.size(); ++i)
            core->store().ProcessCBSendBranch(TCBSendBranch{i + 1, int(branchs.size()), branchs[i]});
        QVector<Employee> staff = testorg::employees();
        for (Employee &user : staff)
            user.SendID = user.ID == 2 ? sendId : 3;
        for (int i = 0; i < staff.size(); ++i)
            core->store().ProcessCBSendEmployee(TCBSendEmployee{i + 1, int(staff.size()), staff[i]});
    }

    QTemporaryDir dir;
    std::unique_ptr<ClientCore> core;
};
