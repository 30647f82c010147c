// The demonstration program for tests: demo.abs (with demo.c beside it) as
// the build leaves it next to qpk, loaded into the current process record,
// and its load records written into a connected instrument.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "exec/process.h"
#include "instrument/mem.h"
#include "loader/ieee.h"
#include "loader/ieee_rd.h"
#include "support/error.h"

inline std::string DemoBuildDir()
{
    const char *dir = getenv("QPK_BUILD_DIR");
    return dir && *dir ? dir : std::filesystem::current_path().string();
}

inline std::string DemoAbsPath()
{
    return DemoBuildDir() + "/demo.abs";
}

// Loads the symbols of an absolute file the build made into v; false, with
// the reason, when it is missing or does not load.
inline bool LoadAbsSymbols(const std::string &path, std::string &why)
{
    if (access(path.c_str(), R_OK) != 0) {
        why = path + " is missing (the build makes it with a56)";
        return false;
    }
    free(v->sbProgram);
    v->sbProgram = strdup(path.c_str());
    try {
        RecoveryPoint rp;
        PrLoadSymbols(v, PR_FORMAT_IEEE695);
    } catch (const QpkUnwind &) {
        why = std::filesystem::path(path).filename().string() + " did not load";
        return false;
    }
    return true;
}

// Loads demo.abs into v; false, with the reason, when it cannot be had.
inline bool LoadDemo(std::string &why)
{
    return LoadAbsSymbols(DemoAbsPath(), why);
}

// Writes the load records of an absolute file into the instrument (GdiPutBlock),
// 24-bit units of three bytes, most significant first.
inline bool PutAbsImage(const std::string &abs, std::string &why)
{
    FILE *fp = fopen(abs.c_str(), "rb");
    if (!fp) {
        why = "cannot open " + abs;
        return false;
    }
    PRR reader{};
    reader.fpAbs = fp;
    PRR *saved = v;
    v = &reader;
    ieee_rd_init(0);
    bool ok = true;
    int records = 0;
    try {
        RecoveryPoint rp;
        ok = InitIeeeDownload(1, nullptr, nullptr) == 1;
        uint8_t *data = nullptr;
        ADRT at = 0;
        for (int n; ok && (n = GetIeeeLoadRecord(0, &data, &at)) > 0; records++) {
            std::vector<DiMemValueT> units((size_t)n / 3);
            for (size_t i = 0; i < units.size(); i++) {
                units[i] = DiMemValueT{};
                for (int k = 0; k < 3; k++)
                    units[i].dvValue.b[5 + k] = data[3 * i + (size_t)k];
            }
            ok = GdiPutBlock(at, units.data(), (int)units.size()) == DI_OK;
        }
    } catch (const QpkUnwind &) {
        ok = false;
    }
    v = saved;
    ieee_rd_init(0);
    fclose(fp);
    if (!ok || records == 0)
        why = "the load records could not be written";
    return ok && records > 0;
}

inline bool PutDemoImage(std::string &why)
{
    return PutAbsImage(DemoAbsPath(), why);
}
