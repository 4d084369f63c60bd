vrn_add_test(vrn_skin_myform2_test
    SOURCES myform2_test.cpp
    LIBS vrn_skin_dialog)
