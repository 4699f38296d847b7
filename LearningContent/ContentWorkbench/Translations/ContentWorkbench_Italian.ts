<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>TvsQCWBLoginWidget</name>
    <message>
        <source>Welcome to the TaLVeSSa Content Workbench</source>
        <translation>Benvenuto nel TaLVeSSa Content Workbench</translation>
    </message>
    <message>
        <source>The authentication server address is refused: the password is only sent over https or to this computer.</source>
        <translation>L&apos;indirizzo del server di autenticazione è rifiutato: la password viene inviata solo tramite https o a questo computer.</translation>
    </message>
    <message>
        <source>Wrong login or password, please retry...</source>
        <translation>Nome utente o password errati, riprovare...</translation>
    </message>
    <message>
        <source>Please authenticate yourself</source>
        <translation>Effettuare l&apos;autenticazione</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Nome utente:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Password:</translation>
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
</TS>
