<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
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
</TS>
