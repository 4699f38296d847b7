<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>CloseButton</name>
    <message>
        <source>Close Tab</source>
        <translation>Cerrar la pestaña</translation>
    </message>
</context>
<context>
    <name>QHttp</name>
    <message>
        <source>Connection refused</source>
        <translation>Conexión rechazada</translation>
    </message>
    <message>
        <source>Connection closed</source>
        <translation>Conexión cerrada</translation>
    </message>
    <message>
        <source>Host %1 not found</source>
        <translation>Equipo %1 no encontrado</translation>
    </message>
</context>
<context>
    <name>QNetworkReplyHttpImpl</name>
    <message>
        <source>Operation canceled</source>
        <translation>Operación cancelada</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Descartar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQContentEditorWidgetInterface</name>
    <message>
        <source>Save %1</source>
        <translation>Guardar: %1</translation>
    </message>
    <message>
        <source>Do you want to save the %1 %2?</source>
        <translation>¿Desea guardar «%2» (%1)?</translation>
    </message>
    <message>
        <source>SUCCESS: %1 has been successfully saved on server</source>
        <translation>ÉXITO: %1 se ha guardado correctamente en el servidor</translation>
    </message>
    <message>
        <source>FAILURE: %1 has not been saved on server</source>
        <translation>ERROR: %1 no se ha guardado en el servidor</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Guardar archivo</translation>
    </message>
    <message>
        <source>FAILURE: %1 has not been saved to %2 (code %3)</source>
        <translation>ERROR: %1 no se ha guardado en %2 (código %3)</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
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
    <name>TvsMetadataDefinition</name>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Educational Level</source>
        <translation>Nivel educativo</translation>
    </message>
    <message>
        <source>Type of Content</source>
        <translation>Tipo de contenido</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Francés</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Inglés</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Español</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>Griego</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>Italiano</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Básico</translation>
    </message>
    <message>
        <source>Elementary</source>
        <translation>Elemental</translation>
    </message>
    <message>
        <source>Mid-level</source>
        <translation>Intermedio</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avanzado</translation>
    </message>
    <message>
        <source>Math</source>
        <translation>Matemáticas</translation>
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
