<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>TvsQCWBApplication</name>
    <message>
        <source>TaLVeSSa Content Workbench</source>
        <translation>Laboratorio dei contenuti TaLVeSSa</translation>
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
        <translation>LAVORI IN CORSO.</translation>
    </message>
    <message>
        <source>News</source>
        <translation>Notizie</translation>
    </message>
    <message>
        <source>Visit official website</source>
        <translation>Visita il sito ufficiale</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notifiche</translation>
    </message>
    <message>
        <source>Dismiss all</source>
        <translation>Ignora tutto</translation>
    </message>
</context>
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
<context>
    <name>TvsQCWBMainWidget</name>
    <message>
        <source>Save Everything (server)</source>
        <translation>Salva tutto (server)</translation>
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
        <translation>Apri l'editor degli scenari di apprendimento</translation>
    </message>
    <message>
        <source>Open Learning Objective Editor</source>
        <translation>Apri l'editor degli obiettivi di apprendimento</translation>
    </message>
    <message>
        <source>Open Learning Activity Editor</source>
        <translation>Apri l'editor delle attività di apprendimento</translation>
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
        <translation>Area di lavoro</translation>
    </message>
</context>
<context>
    <name>TvsQCWBWorkspaceWidget</name>
    <message>
        <source>Open Learning Scenario Editor</source>
        <translation>Apri l'editor degli scenari di apprendimento</translation>
    </message>
    <message>
        <source>Open Learning Objective Editor</source>
        <translation>Apri l'editor degli obiettivi di apprendimento</translation>
    </message>
    <message>
        <source>Open Learning Activity Editor</source>
        <translation>Apri l'editor delle attività di apprendimento</translation>
    </message>
</context>
</TS>
