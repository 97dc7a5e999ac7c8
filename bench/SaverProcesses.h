#pragma once
// Workstations saving at once for benchmarks: copies of the running bench
// program started with "--worker" and arguments of the bench's choosing.
// Each opens its company, prints READY, waits for GO (all start together),
// saves 20-row vouchers dated last until its time is up and prints
// "SAVED <n> REFUSED <m>".
#include "bench/VoucherSaveSession.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// A bench program started with "--worker" is a worker: runs `worker` with the
// arguments after it and gives its exit code; otherwise nullopt.
inline std::optional<int> runIfWorker(const QStringList &args, const std::function<int(const QStringList &)> &worker)
{
    if (args.value(1) != QLatin1String("--worker"))
        return std::nullopt;
    try {
        return worker(args.mid(2));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "worker failed: %s\n", e.what());
        return 1;
    }
}

// The worker side, on an open workstation.
inline int saveUntilTimeIsUp(Workstation &s, int seconds)
{
    std::cout << "READY" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    int saved = 0, refused = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000)
        (saveVoucher(s, kYear * 10000 + 1229).saved ? saved : refused)++;
    std::cout << "SAVED " << saved << " REFUSED " << refused << std::endl;
    return 0;
}

struct SaverCounts {
    int saved = 0, refused = 0;
    std::vector<int> perWorkstation; // saves of each worker, in start order
};

// Starts one worker per argument list (after "--worker"), lets them save for
// `seconds` and counts their saves.
inline SaverCounts runSaverProcesses(const std::vector<QStringList> &workerArguments, int seconds,
                                     const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    std::vector<std::unique_ptr<QProcess>> workers;
    for (const QStringList &a : workerArguments) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QCoreApplication::applicationFilePath());
        p->setArguments(QStringList{"--worker"} + a);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start();
        workers.push_back(std::move(p));
    }
    for (auto &p : workers) {
        QByteArray out;
        while (!out.contains("READY") && p->waitForReadyRead(120000))
            out += p->readAllStandardOutput();
        if (!out.contains("READY"))
            throw std::runtime_error("a worker did not start");
    }
    for (auto &p : workers)
        p->write("GO\n");
    SaverCounts c;
    for (auto &p : workers) {
        if (!p->waitForFinished((seconds + 120) * 1000))
            p->kill();
        const QList<QByteArray> words = p->readAllStandardOutput().simplified().split(' ');
        const int i = int(words.indexOf("SAVED"));
        const int saved = i >= 0 ? words.value(i + 1).toInt() : 0;
        c.saved += saved;
        c.refused += i >= 0 ? words.value(i + 3).toInt() : 0;
        c.perWorkstation.push_back(saved);
    }
    return c;
}

} // namespace bench
