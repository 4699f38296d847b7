import QtQuick 2.2
import No.Such.Module 1.0
Item { Thing { } }
