// An outside library as the workbench finds it when one export is missing: the plug-in and
// the guide without their only export, the import library without import_how.
#define VRN_STUB_EXPORT extern "C" __attribute__((visibility("default")))

#ifdef VRN_STUB_importdata
VRN_STUB_EXPORT void import_balancesheet_163(const char*) { }
VRN_STUB_EXPORT void import_income_163(const char*) { }
VRN_STUB_EXPORT void import_cashflow_163(const char*) { }
VRN_STUB_EXPORT void import_balancesheet_sina(const char*) { }
VRN_STUB_EXPORT void import_income_sina(const char*) { }
VRN_STUB_EXPORT void import_cashflow_sina(const char*) { }
#endif

VRN_STUB_EXPORT void vrn_stub_library() { }
