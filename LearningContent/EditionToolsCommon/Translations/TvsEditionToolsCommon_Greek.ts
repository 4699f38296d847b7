<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el_GR">
<context>
    <name>Talvessa::TvsQContentEditorWidgetInterface</name>
    <message>
        <source>Save </source>
        <translation>Αποθήκευση: </translation>
    </message>
    <message>
        <source>Do you want to save the </source>
        <translation>Θέλετε να αποθηκεύσετε: </translation>
    </message>
    <message>
        <source>?</source>
        <translation>;</translation>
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
