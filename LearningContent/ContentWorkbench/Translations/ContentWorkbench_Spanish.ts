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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>- Does not have a local copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print base to file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print local copy to file</source>
        <translation type="unfinished"></translation>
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
</context>
<context>
    <name>TvsQCWBMainWidget</name>
    <message>
        <source>Save Everything (server)</source>
        <translation>Guardar todo (servidor)</translation>
    </message>
    <message>
        <source>Data Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Style Params</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TvsQCWBMainWindow</name>
    <message>
        <source>Workspace</source>
        <translation>Espacio de trabajo</translation>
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
</TS>
