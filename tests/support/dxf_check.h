#pragma once
// Runs tests/tools/dxf_check.py, the ezdxf reader and auditor, on a DXF file
// as a child process of python3 and gives its JSON answer. Tests skip when
// python3 or ezdxf is missing (DxfCheckerAvailable).

#include <QJsonArray>
#include <QJsonObject>
#include <string>

// Whether python3 with ezdxf can be run (asked once per process).
bool DxfCheckerAvailable();

struct DxfCheck {
    bool ran = false;    // the checker read the file and answered
    std::string output;  // what it printed
    QJsonObject result;  // its answer: errors, fixes, layers, styles, blocks, entities
};
DxfCheck RunDxfCheck(const std::string& path);

// Runs the Python code with ezdxf imported and the path as sys.argv[1] (a
// file the code writes); false when it could not run or failed.
bool RunEzdxfScript(const std::string& code, const std::string& path);

// Runs tests/tools/dxf_fixtures.py, which writes one file per DXF version
// ezdxf writes into the folder ("R12.dxf" ... "R2018.dxf"); false when it
// could not run or failed.
bool WriteDxfFixtures(const std::string& folder);
