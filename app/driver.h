// The program from banner to exit.
#pragma once

int VireoMain(int argumentCount, wchar_t** arguments);
