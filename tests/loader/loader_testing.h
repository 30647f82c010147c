// Test helper: a program written by the fixture writer, loaded through the
// process-record load (both passes of the real loader) into a record of its
// own, with the command output captured.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "exec/process.h"
#include "loader/ieee.h"
#include "loader/ieee_testing.h"
#include "support/error.h"

class LoadedProgram {
public:
    LoadedProgram()
    {
        static int n;
        path_ = std::string(testing::TempDir()) + "qpk_load_" + std::to_string(getpid()) + "_" +
                std::to_string(n++) + ".abs";
    }
    ~LoadedProgram()
    {
        Release();
        std::remove(path_.c_str());
    }
    LoadedProgram(const LoadedProgram &) = delete;
    LoadedProgram &operator=(const LoadedProgram &) = delete;

    // Loads the bytes; false when the load raised a user error.
    bool Load(const I3wBytes &bytes)
    {
        Release();
        if (!i3w_save(path_, bytes))
            return false;
        saved_ = v;
        prr_ = new PRR;
        InitProcessRecord(prr_);
        prr_->sbProgram = strdup(path_.c_str());
        try {
            RecoveryPoint rp;
            PrLoadSymbols(prr_, PR_FORMAT_IEEE695);
            v = prr_;
            return true;
        } catch (const QpkUnwind &) {
            v = prr_;
            return false;
        }
    }
    bool Load(const I3wProgram &program) { return Load(i3w_write(program)); }

    PRR *prr() const { return prr_; }
    const std::string &path() const { return path_; }
    std::string text() const { return out_.text(); }
    void clear() { out_.clear(); }

    SymRecord *Sym(int i) const { return (SymRecord *)prr_->sym.base + i; }
    SymProcedure *Pd(int i) const { return (SymProcedure *)prr_->pd.base + i; }
    SymAuxEntry *Aux(int i) const { return (SymAuxEntry *)prr_->aux.base + i; }
    SymLineEntry *Line(int i) const { return (SymLineEntry *)prr_->line.base + i; }
    int32_t SymCount() const { return prr_->hdr.isymMax; }
    // The first symbol of that name, or null.
    SymRecord *Named(const char *name) const
    {
        for (int32_t i = 0; prr_ && i < prr_->sym.cacheMax; i++)
            if (Sym(i)->name && strcmp(Sym(i)->name, name) == 0)
                return Sym(i);
        return nullptr;
    }
    int32_t Index(const SymRecord *s) const { return (int32_t)(s - Sym(0)); }

private:
    void Release()
    {
        if (!prr_)
            return;
        PrFreeSymbolTables(prr_);
        free(prr_->sbProgram);
        free(prr_->sbSymFile);
        free(prr_->pseSpare);
        if (prr_->fpAbs)
            fclose(prr_->fpAbs);
        delete prr_;
        prr_ = nullptr;
        v = saved_;
        ieee_init(0);
    }

    std::string path_;
    PRR *prr_ = nullptr;
    PRR *saved_ = nullptr;
    OutputCapture out_;
};

// Code address of the target (memory space 1).
inline ADRT Code(uint32_t a)
{
    return (a & 0xFFFFFFu) | UINT32_C(0x8000000);
}
// Address word in memory space s.
inline ADRT In(int s, uint32_t a)
{
    return a | (uint32_t)s << 27;
}
