<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Talvessa::TvsQContentEditorWidgetInterface</name>
    <message>
        <source>Save </source>
        <translation>Salva </translation>
    </message>
    <message>
        <source>Do you want to save the </source>
        <translation>Salvare: </translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQMetadataWidget</name>
    <message>
        <source>Metadata settings</source>
        <translation>Impostazioni dei metadati</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Inserire il nome</translation>
    </message>
</context>
<context>
    <name>TvsQCheckableItem</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Testo</translation>
    </message>
</context>
<context>
    <name>TvsQDataElementListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Finestra di dialogo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>TvsQDataElementListItemWidget</name>
    <message>
        <source>PushButton</source>
        <translation>Pulsante</translation>
    </message>
    <message>
        <source>TODO</source>
        <translation>Da fare</translation>
    </message>
</context>
<context>
    <name>TvsQMetadataEditorDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Finestra di dialogo</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>TvsQMetadataWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
</context>
<context>
    <name>TvsQNotifyDialog</name>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Finestra di dialogo</translation>
    </message>
</context>
<context>
    <name>TvsQTextEditDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Finestra di dialogo</translation>
    </message>
</context>
</TS>
