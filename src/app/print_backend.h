#pragma once
// Printing on Qt's print support: the printer dialogs, the page set-up, the
// preview window and the print back end of the platform's print service.
void InstallPrintBackend();
