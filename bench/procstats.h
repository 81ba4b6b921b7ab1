#pragma once
// Process figures for the benchmarks, read from /proc: the CPU time and the proportional set
// size (PSS) of a process and of every process it started (the web engine's helpers, for
// example), and the environment the program needs to run its web engine without a GPU.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <map>
#include <unistd.h>
#include <vector>

namespace lorvanebench {

// The web engine's settings for a machine without a GPU; set before the application object.
inline void prepareWebEngineEnvironment() {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
}

inline QByteArray readProcFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The process and all its descendants, found through each thread's list of children.
inline std::vector<qint64> processTree(qint64 root) {
    std::vector<qint64> tree{root};
    for (size_t i = 0; i < tree.size(); ++i) {
        const QString taskDir = QStringLiteral("/proc/%1/task").arg(tree[i]);
        const QStringList tasks = QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &task : tasks) {
            const QByteArray children = readProcFile(taskDir + u'/' + task + "/children");
            for (const QByteArray &child : children.simplified().split(' ')) {
                bool ok = false;
                const qint64 pid = child.toLongLong(&ok);
                if (ok && std::find(tree.begin(), tree.end(), pid) == tree.end())
                    tree.push_back(pid);
            }
        }
    }
    return tree;
}

// User plus system CPU time of one process in clock ticks, -1 when it is gone. With
// waited set, the time of its children that have ended and been waited for is included.
inline qint64 processCpuTicks(qint64 pid, bool waited = false) {
    const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The command name may hold spaces; the fields are counted after its closing bracket.
    const int close = stat.lastIndexOf(')');
    if (close < 0) return -1;
    const QList<QByteArray> f = stat.mid(close + 2).split(' ');
    // Fields 14 to 17 of the line (utime, stime, cutime, cstime) are 11 to 14 here.
    if (f.size() < 15) return -1;
    qint64 ticks = f[11].toLongLong() + f[12].toLongLong();
    if (waited) ticks += f[13].toLongLong() + f[14].toLongLong();
    return ticks;
}

// CPU time one process has run, in nanoseconds, summed over its threads from the
// scheduler's statistics (finer than the clock ticks of /proc/<pid>/stat); -1 when it is
// gone. A thread that ends between two samples takes its time with it.
inline qint64 processCpuNs(qint64 pid) {
    const QString taskDir = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList tasks = QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (tasks.isEmpty()) return -1;
    qint64 ns = 0;
    for (const QString &task : tasks)
        ns += readProcFile(taskDir + u'/' + task + "/schedstat").split(' ').value(0).toLongLong();
    return ns;
}

// CPU time of each process of a tree, in nanoseconds.
using CpuSample = std::map<qint64, qint64>;

inline CpuSample sampleTreeCpu(qint64 root) {
    CpuSample s;
    for (const qint64 pid : processTree(root)) {
        const qint64 t = processCpuNs(pid);
        if (t >= 0) s[pid] = t;
    }
    return s;
}

// CPU seconds the tree spent between two samples; a process that appeared meanwhile counts
// from zero.
inline double cpuSecondsBetween(const CpuSample &before, const CpuSample &after) {
    qint64 ns = 0;
    for (const auto &[pid, t] : after) {
        const auto b = before.find(pid);
        ns += t - (b == before.end() ? 0 : b->second);
    }
    return double(ns) / 1e9;
}

// Proportional set size of one process in KiB, 0 when it cannot be read.
inline qint64 processPssKiB(qint64 pid) {
    const QByteArray rollup = readProcFile(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    for (const QByteArray &line : rollup.split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).simplified().split(' ').value(0).toLongLong();
    }
    return 0;
}

struct TreeMemory {
    qint64 pssKiB = 0;
    int processes = 0;
};

inline TreeMemory treePss(qint64 root) {
    TreeMemory m;
    for (const qint64 pid : processTree(root)) {
        m.pssKiB += processPssKiB(pid);
        ++m.processes;
    }
    return m;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Nearest-rank percentile, p in 0..100.
inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t rank = size_t(std::max(1.0, std::ceil(p / 100.0 * double(v.size()))));
    return v[std::min(rank, v.size()) - 1];
}

} // namespace lorvanebench
