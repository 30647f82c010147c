// Logging wrappers of the register and register-class calls. Of the arrays
// of a class only the first element is logged, under the pointer's name.
#include "calllog/dump.h"
#include "calllog/gdilog.h"
#include "instrument/bind.h"

DiReturnT gdilog_DiRegisterWrite(DiUInt32T dnRegNumber, DiRegisterValueT drvValue) {
    if (gdilog_begin_call_line("DiRegisterWrite")) {
        gdilog_dump_uint32("dnRegNumber", dnRegNumber, 0);
        gdilog_dump_reg_value_plain("drvValue", drvValue, 1);
        gdilog_end_call();
    }
    DiReturnT rc = DiRegisterWrite(dnRegNumber, drvValue);
    if (gdilog_begin_return_line("DiRegisterWrite")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

// The record is logged as the caller left it and as the call left it.
DiReturnT gdilog_DiRegisterRead(DiUInt32T dnRegNumber, DiRegisterValueT *drvValue) {
    if (gdilog_begin_call_line("DiRegisterRead")) {
        gdilog_dump_uint32("dnRegNumber", dnRegNumber, 0);
        gdilog_dump_reg_value("drvValue", drvValue, 1);
        gdilog_end_call();
    }
    DiReturnT rc = DiRegisterRead(dnRegNumber, drvValue);
    if (gdilog_begin_return_line("DiRegisterRead")) {
        gdilog_dump_reg_value("drvValue", drvValue, 0);
        gdilog_dump_return_code("return_value", rc, 1);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiRegisterClassCreate(DiUInt32T *pdnRegClassId, DiUInt32T *pdnRegisterId,
                                       DiUInt32T dnRegisterIdEntries) {
    if (gdilog_begin_call_line("DiRegisterClassCreate")) {
        gdilog_dump_uint32_ref("pdnRegClassId", pdnRegClassId, 0);
        if (pdnRegisterId && dnRegisterIdEntries == 0) {
            // No first register number to show: the empty array.
            gdilog_dump_arg_prefix("pdnRegisterId", 1);
            gdilog_append("{  }");
        } else {
            gdilog_dump_uint32_ref("pdnRegisterId", pdnRegisterId, 1);
        }
        gdilog_dump_uint32("dnRegisterIdEntries", dnRegisterIdEntries, 2);
        gdilog_end_call();
    }
    DiReturnT rc = DiRegisterClassCreate(pdnRegClassId, pdnRegisterId, dnRegisterIdEntries);
    if (gdilog_begin_return_line("DiRegisterClassCreate")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiRegisterClassDelete(DiUInt32T dnRegClassId) {
    if (gdilog_begin_call_line("DiRegisterClassDelete")) {
        gdilog_dump_uint32("dnRegClassId", dnRegClassId, 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiRegisterClassDelete(dnRegClassId);
    if (gdilog_begin_return_line("DiRegisterClassDelete")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiRegisterClassWrite(DiUInt32T dnRegClassId, DiRegisterValueT *pdrvClassValue) {
    if (gdilog_begin_call_line("DiRegisterClassWrite")) {
        gdilog_dump_uint32("dnRegClassId", dnRegClassId, 0);
        gdilog_dump_reg_value("pdrvClassValue", pdrvClassValue, 1);
        gdilog_end_call();
    }
    DiReturnT rc = DiRegisterClassWrite(dnRegClassId, pdrvClassValue);
    if (gdilog_begin_return_line("DiRegisterClassWrite")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiRegisterClassRead(DiUInt32T dnRegClassId, DiRegisterValueT *pdrvClassValue) {
    if (gdilog_begin_call_line("DiRegisterClassRead")) {
        gdilog_dump_uint32("dnRegClassId", dnRegClassId, 0);
        gdilog_dump_reg_value("pdrvClassValue", pdrvClassValue, 1);
        gdilog_end_call();
    }
    DiReturnT rc = DiRegisterClassRead(dnRegClassId, pdrvClassValue);
    if (gdilog_begin_return_line("DiRegisterClassRead")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}
