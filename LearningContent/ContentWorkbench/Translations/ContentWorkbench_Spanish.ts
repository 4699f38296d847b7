<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>TvsQCWBApplication</name>
    <message>
        <source>TaLVeSSa Content Workbench</source>
        <translation>Taller de contenidos TaLVeSSa</translation>
    </message>
</context>
<context>
    <name>TvsQCWBDataModelElementDebugWidget</name>
    <message>
        <source>- Has a local copy</source>
        <translation>- Tiene una copia local</translation>
    </message>
    <message>
        <source>- Does not have a local copy</source>
        <translation>- No tiene copia local</translation>
    </message>
    <message>
        <source>Print base to file</source>
        <translation>Escribir la base en un archivo</translation>
    </message>
    <message>
        <source>Print local copy to file</source>
        <translation>Escribir la copia local en un archivo</translation>
    </message>
</context>
<context>
    <name>TvsQCWBHomeWidget</name>
    <message>
        <source>WORK IN PROGRESS.</source>
        <translation>TRABAJO EN CURSO.</translation>
    </message>
    <message>
        <source>News</source>
        <translation>Noticias</translation>
    </message>
    <message>
        <source>Visit official website</source>
        <translation>Visitar el sitio oficial</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notificaciones</translation>
    </message>
    <message>
        <source>Dismiss all</source>
        <translation>Descartar todo</translation>
    </message>
</context>
<context>
    <name>TvsQCWBLoginWidget</name>
    <message>
        <source>Welcome to the TaLVeSSa Content Workbench</source>
        <translation>Bienvenido al TaLVeSSa Content Workbench</translation>
    </message>
    <message>
        <source>The authentication server address is refused: the password is only sent over https or to this computer.</source>
        <translation>Se rechaza la dirección del servidor de autenticación: la contraseña solo se envía por https o a este ordenador.</translation>
    </message>
    <message>
        <source>Wrong login or password, please retry...</source>
        <translation>Usuario o contraseña incorrectos, inténtelo de nuevo...</translation>
    </message>
    <message>
        <source>Please authenticate yourself</source>
        <translation>Identifíquese, por favor</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Nombre de usuario:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Contraseña:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>No authentication server address is set.</source>
        <translation>No se ha definido ninguna dirección del servidor de autenticación.</translation>
    </message>
    <message>
        <source>The address is read from the settings file %1, key %2.</source>
        <translation>La dirección se lee del archivo de configuración %1, clave %2.</translation>
    </message>
    <message>
        <source>The authentication server refuses the connection: it may not be running at this address.</source>
        <translation>El servidor de autenticación rechaza la conexión: puede que no esté en funcionamiento en esta dirección.</translation>
    </message>
    <message>
        <source>The authentication server did not answer in time, please retry...</source>
        <translation>El servidor de autenticación no respondió a tiempo, vuelva a intentarlo...</translation>
    </message>
    <message>
        <source>The authentication server answered without a user token and user path: it may not be an authentication server.</source>
        <translation>El servidor de autenticación respondió sin token ni ruta de usuario: puede que no sea un servidor de autenticación.</translation>
    </message>
    <message>
        <source>The secure connection to the authentication server failed: %1</source>
        <translation>La conexión segura con el servidor de autenticación ha fallado: %1</translation>
    </message>
    <message>
        <source>The authentication server address cannot be found: %1</source>
        <translation>No se encuentra la dirección del servidor de autenticación: %1</translation>
    </message>
    <message>
        <source>The authentication server answered with an error: %1</source>
        <translation>El servidor de autenticación respondió con un error: %1</translation>
    </message>
    <message>
        <source>The authentication server cannot be reached: %1</source>
        <translation>No se puede acceder al servidor de autenticación: %1</translation>
    </message>
    <message>
        <source>The content server no longer knows your session: it may have been restarted. Log in again, then save again: your unsaved changes are kept.</source>
        <translation>El servidor de contenidos ya no conoce su sesión: puede que se haya reiniciado. Vuelva a iniciar sesión y guarde de nuevo: sus cambios sin guardar se conservan.</translation>
    </message>
</context>
<context>
    <name>TvsQCWBMainWidget</name>
    <message>
        <source>Save Everything (server)</source>
        <translation>Guardar todo (servidor)</translation>
    </message>
    <message>
        <source>Data Model</source>
        <translation>Modelo de datos</translation>
    </message>
    <message>
        <source>Edit Style Params</source>
        <translation>Editar los parámetros de estilo</translation>
    </message>
    <message>
        <source>Learning Action Editor</source>
        <translation>Editor de actividades de aprendizaje</translation>
    </message>
    <message>
        <source>Learning Graph Editor</source>
        <translation>Editor de escenarios de aprendizaje</translation>
    </message>
    <message>
        <source>Smart Learning Atom Editor</source>
        <translation>Editor de objetivos de aprendizaje</translation>
    </message>
    <message>
        <source>Open Learning Scenario Editor</source>
        <translation>Abrir el editor de escenarios de aprendizaje</translation>
    </message>
    <message>
        <source>Open Learning Objective Editor</source>
        <translation>Abrir el editor de objetivos de aprendizaje</translation>
    </message>
    <message>
        <source>Open Learning Activity Editor</source>
        <translation>Abrir el editor de actividades de aprendizaje</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>FAILURE: the content could not be read from the server</source>
        <translation>ERROR: no se ha podido leer el contenido del servidor</translation>
    </message>
    <message>
        <source>Save Everything: nothing to save.</source>
        <translation>Guardar todo: nada que guardar.</translation>
    </message>
    <message>
        <source>Save Everything: 1 element sent, saved on server.</source>
        <translation>Guardar todo: 1 elemento enviado, guardado en el servidor.</translation>
    </message>
    <message>
        <source>Save Everything: %1 elements sent, all saved on server.</source>
        <translation>Guardar todo: %1 elementos enviados, todos guardados en el servidor.</translation>
    </message>
    <message>
        <source>Save Everything: 1 element not saved on server: %1</source>
        <translation>Guardar todo: 1 elemento no guardado en el servidor: %1</translation>
    </message>
    <message>
        <source>Save Everything: %1 elements not saved on server: %2</source>
        <translation>Guardar todo: %1 elementos no guardados en el servidor: %2</translation>
    </message>
    <message>
        <source>Save Everything: 1 of %1 elements not saved on server: %2</source>
        <translation>Guardar todo: 1 de %1 elementos no guardado en el servidor: %2</translation>
    </message>
    <message>
        <source>Save Everything: %1 of %2 elements not saved on server: %3</source>
        <translation>Guardar todo: %1 de %2 elementos no guardados en el servidor: %3</translation>
    </message>
    <message>
        <source>Not everything could be saved on the server: the program stays open so that nothing is lost.</source>
        <translation>No se ha podido guardar todo en el servidor: el programa permanece abierto para que no se pierda nada.</translation>
    </message>
    <message>
        <source>Waiting for the server to answer the saves still on their way.</source>
        <translation>Esperando la respuesta del servidor a los guardados aún en curso.</translation>
    </message>
    <message>
        <source>(no name)</source>
        <translation>(sin nombre)</translation>
    </message>
    <message>
        <source>The style parameters were not saved: the file %1 could not be read, and saving would write over what it holds. Use Save As ... to choose where they go.</source>
        <translation>Los parámetros de estilo no se han guardado: no se pudo leer el archivo %1 y guardarlos sobrescribiría lo que contiene. Use Guardar como ... para elegir dónde guardarlos.</translation>
    </message>
</context>
<context>
    <name>TvsQCWBMainWindow</name>
    <message>
        <source>Workspace</source>
        <translation>Espacio de trabajo</translation>
    </message>
    <message>
        <source>The link was not understood (editor &quot;%1&quot;, element &quot;%2&quot;): the workspace is open instead.</source>
        <translation>No se ha entendido el enlace (editor «%1», elemento «%2»): se abre el espacio de trabajo en su lugar.</translation>
    </message>
</context>
<context>
    <name>TvsQCWBWorkspaceWidget</name>
    <message>
        <source>Open Learning Scenario Editor</source>
        <translation>Abrir el editor de escenarios de aprendizaje</translation>
    </message>
    <message>
        <source>Open Learning Objective Editor</source>
        <translation>Abrir el editor de objetivos de aprendizaje</translation>
    </message>
    <message>
        <source>Open Learning Activity Editor</source>
        <translation>Abrir el editor de actividades de aprendizaje</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQLearningContentDataModel</name>
    <message>
        <source>the server's reply names no element</source>
        <translation>la respuesta del servidor no indica ningún elemento</translation>
    </message>
    <message>
        <source>the server's reply is not a list</source>
        <translation>la respuesta del servidor no es una lista</translation>
    </message>
    <message>
        <source>the server's reply names another element</source>
        <translation>la respuesta del servidor indica otro elemento</translation>
    </message>
    <message>
        <source>the server's reply names one element twice, with different contents</source>
        <translation>la respuesta del servidor indica dos veces el mismo elemento, con contenidos distintos</translation>
    </message>
    <message>
        <source>%1: the server no longer holds it, saving again stores it anew</source>
        <translation>%1: el servidor ya no lo tiene, guardarlo de nuevo lo vuelve a crear</translation>
    </message>
    <message>
        <source>%1: another program changed it on the server since it was read, saving again replaces those changes</source>
        <translation>%1: otro programa lo ha modificado en el servidor desde que se leyó, guardarlo de nuevo sustituye esos cambios</translation>
    </message>
    <message>
        <source>%1: the server already holds it, most likely from an earlier save that got no answer; saving again updates it</source>
        <translation>%1: el servidor ya lo tiene, muy probablemente de un guardado anterior que no obtuvo respuesta; guardarlo de nuevo lo actualiza</translation>
    </message>
    <message>
        <source>%1: the server holds another element under this identifier, which is not replaced; the changes stay unsaved</source>
        <translation>%1: el servidor guarda otro elemento con este identificador, que no se reemplaza; los cambios siguen sin guardar</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQNetworkRequestHandler</name>
    <message>
        <source>Bad Request</source>
        <translation>Solicitud incorrecta</translation>
    </message>
    <message>
        <source>Unauthorized</source>
        <translation>No autorizado</translation>
    </message>
    <message>
        <source>Forbidden</source>
        <translation>Acceso denegado</translation>
    </message>
    <message>
        <source>Not Found</source>
        <translation>No encontrado</translation>
    </message>
    <message>
        <source>Method Not Allowed</source>
        <translation>Método no permitido</translation>
    </message>
    <message>
        <source>Conflict</source>
        <translation>Conflicto</translation>
    </message>
    <message>
        <source>Precondition Failed</source>
        <translation>Falló la condición previa</translation>
    </message>
    <message>
        <source>Payload Too Large</source>
        <translation>Contenido demasiado grande</translation>
    </message>
    <message>
        <source>Too Many Requests</source>
        <translation>Demasiadas solicitudes</translation>
    </message>
    <message>
        <source>Internal Server Error</source>
        <translation>Error interno del servidor</translation>
    </message>
    <message>
        <source>Bad Gateway</source>
        <translation>Puerta de enlace incorrecta</translation>
    </message>
    <message>
        <source>Service Unavailable</source>
        <translation>Servicio no disponible</translation>
    </message>
    <message>
        <source>Gateway Timeout</source>
        <translation>Tiempo de espera de la puerta de enlace agotado</translation>
    </message>
    <message>
        <source>the reply is larger than %1 bytes</source>
        <translation>la respuesta supera los %1 bytes</translation>
    </message>
    <message>
        <source>the server did not answer in time</source>
        <translation>el servidor no respondió a tiempo</translation>
    </message>
    <message>
        <source>the user token is only sent over https or to this computer, not over %1 to %2</source>
        <translation>el token del usuario solo se envía por https o a este ordenador, no por %1 a %2</translation>
    </message>
    <message>
        <source>%1: the content server no longer knows your session (it may have been restarted), log in again</source>
        <translation>%1: el servidor de contenidos ya no conoce su sesión (puede que se haya reiniciado), vuelva a iniciar sesión</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQStyleParametersEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Load ...</source>
        <translation>Cargar ...</translation>
    </message>
    <message>
        <source>Save As ...</source>
        <translation>Guardar como ...</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Delete parameter</source>
        <translation>Eliminar el parámetro</translation>
    </message>
    <message>
        <source>Add parameter ...</source>
        <translation>Añadir un parámetro ...</translation>
    </message>
    <message>
        <source>Delete category ...</source>
        <translation>Eliminar la categoría ...</translation>
    </message>
    <message>
        <source>Select a parameters file</source>
        <translation>Seleccione un archivo de parámetros</translation>
    </message>
    <message>
        <source>Save as ...</source>
        <translation>Guardar como ...</translation>
    </message>
    <message>
        <source>Parameter files (*.koa)</source>
        <translation>Archivos de parámetros (*.koa)</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQStyleParametersEditorDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Name : </source>
        <translation>Nombre: </translation>
    </message>
    <message>
        <source>Category : </source>
        <translation>Categoría: </translation>
    </message>
    <message>
        <source>Type :</source>
        <translation>Tipo:</translation>
    </message>
    <message>
        <source>Show in editor</source>
        <translation>Mostrar en el editor</translation>
    </message>
    <message>
        <source>Transparency allowed</source>
        <translation>Transparencia permitida</translation>
    </message>
    <message>
        <source>Min :</source>
        <translation>Mín.:</translation>
    </message>
    <message>
        <source>Max :</source>
        <translation>Máx.:</translation>
    </message>
    <message>
        <source>Advanced font editor allowed</source>
        <translation>Editor de fuentes avanzado permitido</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQAttributeItemDelegate</name>
    <message>
        <source>Expand all categories</source>
        <translation>Expandir todas las categorías</translation>
    </message>
    <message>
        <source>Collapse all categories</source>
        <translation>Contraer todas las categorías</translation>
    </message>
    <message>
        <source>Collapse all other categories</source>
        <translation>Contraer todas las demás categorías</translation>
    </message>
    <message>
        <source>Add element</source>
        <translation>Añadir un elemento</translation>
    </message>
    <message>
        <source>Insert element</source>
        <translation>Insertar un elemento</translation>
    </message>
    <message>
        <source>Remove element</source>
        <translation>Quitar el elemento</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Vaciar</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message numerus="yes">
        <source>%n element</source>
        <translation>
            <numerusform>%n elemento</numerusform>
            <numerusform>%n elementos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elements</source>
        <translation>
            <numerusform>%n elemento</numerusform>
            <numerusform>%n elementos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQAttributeModel</name>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQMainFieldEditorWidget</name>
    <message>
        <source>Change type</source>
        <translation>Cambiar el tipo</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQBoolEditor</name>
    <message>
        <source>True</source>
        <translation>Verdadero</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Falso</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQVoidEditor</name>
    <message>
        <source>No value</source>
        <translation>Sin valor</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQQuatdWidget</name>
    <message>
        <source>Pitch</source>
        <translation>Cabeceo</translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation>Guiñada</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>Alabeo</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQUrlWidget</name>
    <message>
        <source>Select URL</source>
        <translation>Seleccionar URL</translation>
    </message>
</context>
</TS>
