<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el_GR">
<context>
    <name>CloseButton</name>
    <message>
        <source>Close Tab</source>
        <translation>Κλείσιμο καρτέλας</translation>
    </message>
</context>
<context>
    <name>QHttp</name>
    <message>
        <source>Connection refused</source>
        <translation>Η σύνδεση απορρίφθηκε</translation>
    </message>
    <message>
        <source>Connection closed</source>
        <translation>Η σύνδεση έκλεισε</translation>
    </message>
    <message>
        <source>Host %1 not found</source>
        <translation>Ο διακομιστής %1 δεν βρέθηκε</translation>
    </message>
</context>
<context>
    <name>QNetworkReplyHttpImpl</name>
    <message>
        <source>Operation canceled</source>
        <translation>Η λειτουργία ακυρώθηκε</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>Εντάξει</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Άκυρο</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Αποθήκευση</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Απόρριψη</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Κλείσιμο</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQContentEditorWidgetInterface</name>
    <message>
        <source>Save %1</source>
        <translation>Αποθήκευση: %1</translation>
    </message>
    <message>
        <source>Do you want to save the %1 %2?</source>
        <translation>Θέλετε να αποθηκεύσετε το «%2» (%1);</translation>
    </message>
    <message>
        <source>SUCCESS: %1 has been successfully saved on server</source>
        <translation>ΕΠΙΤΥΧΙΑ: %1 αποθηκεύτηκε με επιτυχία στον διακομιστή</translation>
    </message>
    <message>
        <source>FAILURE: %1 has not been saved on server</source>
        <translation>ΑΠΟΤΥΧΙΑ: %1 δεν αποθηκεύτηκε στον διακομιστή</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Αποθήκευση αρχείου</translation>
    </message>
    <message>
        <source>FAILURE: %1 has not been saved to %2 (code %3)</source>
        <translation>ΑΠΟΤΥΧΙΑ: το %1 δεν αποθηκεύτηκε στο %2 (κωδικός %3)</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Άνοιγμα</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQMetadataWidget</name>
    <message>
        <source>Metadata settings</source>
        <translation>Ρυθμίσεις μεταδεδομένων</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Όνομα</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Εισαγάγετε όνομα</translation>
    </message>
</context>
<context>
    <name>TvsMetadataDefinition</name>
    <message>
        <source>Language</source>
        <translation>Γλώσσα</translation>
    </message>
    <message>
        <source>Educational Level</source>
        <translation>Εκπαιδευτικό επίπεδο</translation>
    </message>
    <message>
        <source>Type of Content</source>
        <translation>Είδος περιεχομένου</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Γαλλικά</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Αγγλικά</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Ισπανικά</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>Ελληνικά</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>Ιταλικά</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Βασικό</translation>
    </message>
    <message>
        <source>Elementary</source>
        <translation>Στοιχειώδες</translation>
    </message>
    <message>
        <source>Mid-level</source>
        <translation>Μέσο</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Προχωρημένο</translation>
    </message>
    <message>
        <source>Math</source>
        <translation>Μαθηματικά</translation>
    </message>
</context>
<context>
    <name>TvsQCheckableItem</name>
    <message>
        <source>Form</source>
        <translation>Φόρμα</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Κείμενο</translation>
    </message>
</context>
<context>
    <name>TvsQDataElementListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Διάλογος</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Άκυρο</translation>
    </message>
</context>
<context>
    <name>TvsQDataElementListItemWidget</name>
    <message>
        <source>PushButton</source>
        <translation>Κουμπί</translation>
    </message>
    <message>
        <source>TODO</source>
        <translation>Εκκρεμεί</translation>
    </message>
</context>
<context>
    <name>TvsQMetadataEditorDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Διάλογος</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Εντάξει</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Άκυρο</translation>
    </message>
</context>
<context>
    <name>TvsQMetadataWidget</name>
    <message>
        <source>Form</source>
        <translation>Φόρμα</translation>
    </message>
</context>
<context>
    <name>TvsQNotifyDialog</name>
    <message>
        <source>Close</source>
        <translation>Κλείσιμο</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Διάλογος</translation>
    </message>
</context>
<context>
    <name>TvsQTextEditDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Διάλογος</translation>
    </message>
</context>
</TS>
