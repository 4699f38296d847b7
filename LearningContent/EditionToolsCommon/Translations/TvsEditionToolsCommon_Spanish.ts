<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Talvessa::TvsQContentEditorWidgetInterface</name>
    <message>
        <source>Save </source>
        <translation>Guardar </translation>
    </message>
    <message>
        <source>Do you want to save the </source>
        <translation>¿Desea guardar: </translation>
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
        <translation>Configuración de los metadatos</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Introduzca el nombre</translation>
    </message>
</context>
<context>
    <name>TvsQCheckableItem</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Texto</translation>
    </message>
</context>
<context>
    <name>TvsQDataElementListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>TvsQDataElementListItemWidget</name>
    <message>
        <source>PushButton</source>
        <translation>Botón</translation>
    </message>
    <message>
        <source>TODO</source>
        <translation>Pendiente</translation>
    </message>
</context>
<context>
    <name>TvsQMetadataEditorDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>TvsQMetadataWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
</context>
<context>
    <name>TvsQNotifyDialog</name>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
</context>
<context>
    <name>TvsQTextEditDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
</context>
</TS>
