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
        <translation>- Ha una copia locale</translation>
    </message>
    <message>
        <source>- Does not have a local copy</source>
        <translation>- Non ha una copia locale</translation>
    </message>
    <message>
        <source>Print base to file</source>
        <translation>Scrivi la base su file</translation>
    </message>
    <message>
        <source>Print local copy to file</source>
        <translation>Scrivi la copia locale su file</translation>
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
    <message>
        <source>No authentication server address is set.</source>
        <translation>Nessun indirizzo del server di autenticazione è impostato.</translation>
    </message>
    <message>
        <source>The address is read from the settings file %1, key %2.</source>
        <translation>L&apos;indirizzo viene letto dal file delle impostazioni %1, chiave %2.</translation>
    </message>
    <message>
        <source>The authentication server refuses the connection: it may not be running at this address.</source>
        <translation>Il server di autenticazione rifiuta la connessione: forse non è in esecuzione a questo indirizzo.</translation>
    </message>
    <message>
        <source>The authentication server did not answer in time, please retry...</source>
        <translation>Il server di autenticazione non ha risposto in tempo, riprovare...</translation>
    </message>
    <message>
        <source>The authentication server answered without a user token and user path: it may not be an authentication server.</source>
        <translation>Il server di autenticazione ha risposto senza token e percorso utente: forse non è un server di autenticazione.</translation>
    </message>
    <message>
        <source>The secure connection to the authentication server failed: %1</source>
        <translation>La connessione sicura al server di autenticazione non è riuscita: %1</translation>
    </message>
    <message>
        <source>The authentication server address cannot be found: %1</source>
        <translation>L&apos;indirizzo del server di autenticazione non è stato trovato: %1</translation>
    </message>
    <message>
        <source>The authentication server answered with an error: %1</source>
        <translation>Il server di autenticazione ha risposto con un errore: %1</translation>
    </message>
    <message>
        <source>The authentication server cannot be reached: %1</source>
        <translation>Il server di autenticazione non è raggiungibile: %1</translation>
    </message>
    <message>
        <source>The content server no longer knows your session: it may have been restarted. Log in again, then save again: your unsaved changes are kept.</source>
        <translation>Il server dei contenuti non riconosce più la sessione: potrebbe essere stato riavviato. Accedere di nuovo, poi salvare di nuovo: le modifiche non salvate vengono conservate.</translation>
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
        <translation>Modello dei dati</translation>
    </message>
    <message>
        <source>Edit Style Params</source>
        <translation>Modifica i parametri di stile</translation>
    </message>
    <message>
        <source>Learning Action Editor</source>
        <translation>Editor delle attività di apprendimento</translation>
    </message>
    <message>
        <source>Learning Graph Editor</source>
        <translation>Editor degli scenari di apprendimento</translation>
    </message>
    <message>
        <source>Smart Learning Atom Editor</source>
        <translation>Editor degli obiettivi di apprendimento</translation>
    </message>
    <message>
        <source>Open Learning Scenario Editor</source>
        <translation>Apri l&apos;editor degli scenari di apprendimento</translation>
    </message>
    <message>
        <source>Open Learning Objective Editor</source>
        <translation>Apri l&apos;editor degli obiettivi di apprendimento</translation>
    </message>
    <message>
        <source>Open Learning Activity Editor</source>
        <translation>Apri l&apos;editor delle attività di apprendimento</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>FAILURE: the content could not be read from the server</source>
        <translation>NON RIUSCITO: non è stato possibile leggere il contenuto dal server</translation>
    </message>
    <message>
        <source>Save Everything: nothing to save.</source>
        <translation>Salva tutto: niente da salvare.</translation>
    </message>
    <message>
        <source>Save Everything: 1 element sent, saved on server.</source>
        <translation>Salva tutto: 1 elemento inviato, salvato sul server.</translation>
    </message>
    <message>
        <source>Save Everything: %1 elements sent, all saved on server.</source>
        <translation>Salva tutto: %1 elementi inviati, tutti salvati sul server.</translation>
    </message>
    <message>
        <source>Save Everything: 1 element not saved on server: %1</source>
        <translation>Salva tutto: 1 elemento non salvato sul server: %1</translation>
    </message>
    <message>
        <source>Save Everything: %1 elements not saved on server: %2</source>
        <translation>Salva tutto: %1 elementi non salvati sul server: %2</translation>
    </message>
    <message>
        <source>Save Everything: 1 of %1 elements not saved on server: %2</source>
        <translation>Salva tutto: 1 elemento su %1 non salvato sul server: %2</translation>
    </message>
    <message>
        <source>Save Everything: %1 of %2 elements not saved on server: %3</source>
        <translation>Salva tutto: %1 elementi su %2 non salvati sul server: %3</translation>
    </message>
    <message>
        <source>Not everything could be saved on the server: the program stays open so that nothing is lost.</source>
        <translation>Non è stato possibile salvare tutto sul server: il programma resta aperto perché nulla vada perso.</translation>
    </message>
    <message>
        <source>Waiting for the server to answer the saves still on their way.</source>
        <translation>In attesa della risposta del server ai salvataggi ancora in corso.</translation>
    </message>
    <message>
        <source>(no name)</source>
        <translation>(senza nome)</translation>
    </message>
    <message>
        <source>The style parameters were not saved: the file %1 could not be read, and saving would write over what it holds. Use Save As ... to choose where they go.</source>
        <translation>I parametri di stile non sono stati salvati: non è stato possibile leggere il file %1 e salvarli sovrascriverebbe ciò che contiene. Usare Salva con nome ... per scegliere dove salvarli.</translation>
    </message>
</context>
<context>
    <name>TvsQCWBMainWindow</name>
    <message>
        <source>Workspace</source>
        <translation>Area di lavoro</translation>
    </message>
    <message>
        <source>The link was not understood (editor &quot;%1&quot;, element &quot;%2&quot;): the workspace is open instead.</source>
        <translation>Il collegamento non è stato compreso (editor «%1», elemento «%2»): si apre invece l&apos;area di lavoro.</translation>
    </message>
</context>
<context>
    <name>TvsQCWBWorkspaceWidget</name>
    <message>
        <source>Open Learning Scenario Editor</source>
        <translation>Apri l&apos;editor degli scenari di apprendimento</translation>
    </message>
    <message>
        <source>Open Learning Objective Editor</source>
        <translation>Apri l&apos;editor degli obiettivi di apprendimento</translation>
    </message>
    <message>
        <source>Open Learning Activity Editor</source>
        <translation>Apri l&apos;editor delle attività di apprendimento</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQLearningContentDataModel</name>
    <message>
        <source>the server's reply names no element</source>
        <translation>la risposta del server non indica alcun elemento</translation>
    </message>
    <message>
        <source>the server's reply is not a list</source>
        <translation>la risposta del server non è un elenco</translation>
    </message>
    <message>
        <source>the server's reply names another element</source>
        <translation>la risposta del server indica un altro elemento</translation>
    </message>
    <message>
        <source>the server's reply names one element twice, with different contents</source>
        <translation>la risposta del server indica due volte lo stesso elemento, con contenuti diversi</translation>
    </message>
    <message>
        <source>%1: the server no longer holds it, saving again stores it anew</source>
        <translation>%1: il server non lo contiene più, salvarlo di nuovo lo ricrea</translation>
    </message>
    <message>
        <source>%1: another program changed it on the server since it was read, saving again replaces those changes</source>
        <translation>%1: un altro programma l&apos;ha modificato sul server dopo la sua lettura, salvarlo di nuovo sostituisce quelle modifiche</translation>
    </message>
    <message>
        <source>%1: the server already holds it, most likely from an earlier save that got no answer; saving again updates it</source>
        <translation>%1: il server lo ha già, molto probabilmente da un salvataggio precedente rimasto senza risposta; salvarlo di nuovo lo aggiorna</translation>
    </message>
    <message>
        <source>%1: the server holds another element under this identifier, which is not replaced; the changes stay unsaved</source>
        <translation>%1: il server contiene un altro elemento con questo identificatore, che non viene sostituito; le modifiche restano non salvate</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQNetworkRequestHandler</name>
    <message>
        <source>Bad Request</source>
        <translation>Richiesta non valida</translation>
    </message>
    <message>
        <source>Unauthorized</source>
        <translation>Non autorizzato</translation>
    </message>
    <message>
        <source>Forbidden</source>
        <translation>Accesso negato</translation>
    </message>
    <message>
        <source>Not Found</source>
        <translation>Non trovato</translation>
    </message>
    <message>
        <source>Method Not Allowed</source>
        <translation>Metodo non consentito</translation>
    </message>
    <message>
        <source>Conflict</source>
        <translation>Conflitto</translation>
    </message>
    <message>
        <source>Precondition Failed</source>
        <translation>Precondizione non soddisfatta</translation>
    </message>
    <message>
        <source>Payload Too Large</source>
        <translation>Contenuto troppo grande</translation>
    </message>
    <message>
        <source>Too Many Requests</source>
        <translation>Troppe richieste</translation>
    </message>
    <message>
        <source>Internal Server Error</source>
        <translation>Errore interno del server</translation>
    </message>
    <message>
        <source>Bad Gateway</source>
        <translation>Gateway non valido</translation>
    </message>
    <message>
        <source>Service Unavailable</source>
        <translation>Servizio non disponibile</translation>
    </message>
    <message>
        <source>Gateway Timeout</source>
        <translation>Timeout del gateway</translation>
    </message>
    <message>
        <source>the reply is larger than %1 bytes</source>
        <translation>la risposta supera i %1 byte</translation>
    </message>
    <message>
        <source>the server did not answer in time</source>
        <translation>il server non ha risposto in tempo</translation>
    </message>
    <message>
        <source>the user token is only sent over https or to this computer, not over %1 to %2</source>
        <translation>il token dell&apos;utente viene inviato solo tramite https o a questo computer, non tramite %1 a %2</translation>
    </message>
    <message>
        <source>%1: the content server no longer knows your session (it may have been restarted), log in again</source>
        <translation>%1: il server dei contenuti non riconosce più la sessione (potrebbe essere stato riavviato), accedere di nuovo</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQStyleParametersEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Load ...</source>
        <translation>Carica ...</translation>
    </message>
    <message>
        <source>Save As ...</source>
        <translation>Salva con nome ...</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Delete parameter</source>
        <translation>Elimina il parametro</translation>
    </message>
    <message>
        <source>Add parameter ...</source>
        <translation>Aggiungi un parametro ...</translation>
    </message>
    <message>
        <source>Delete category ...</source>
        <translation>Elimina la categoria ...</translation>
    </message>
    <message>
        <source>Select a parameters file</source>
        <translation>Selezionare un file di parametri</translation>
    </message>
    <message>
        <source>Save as ...</source>
        <translation>Salva con nome ...</translation>
    </message>
    <message>
        <source>Parameter files (*.koa)</source>
        <translation>File di parametri (*.koa)</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQStyleParametersEditorDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Finestra di dialogo</translation>
    </message>
    <message>
        <source>Name : </source>
        <translation>Nome: </translation>
    </message>
    <message>
        <source>Category : </source>
        <translation>Categoria: </translation>
    </message>
    <message>
        <source>Type :</source>
        <translation>Tipo:</translation>
    </message>
    <message>
        <source>Show in editor</source>
        <translation>Mostra nell&apos;editor</translation>
    </message>
    <message>
        <source>Transparency allowed</source>
        <translation>Trasparenza consentita</translation>
    </message>
    <message>
        <source>Min :</source>
        <translation>Min.:</translation>
    </message>
    <message>
        <source>Max :</source>
        <translation>Max.:</translation>
    </message>
    <message>
        <source>Advanced font editor allowed</source>
        <translation>Editor di caratteri avanzato consentito</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQAttributeItemDelegate</name>
    <message>
        <source>Expand all categories</source>
        <translation>Espandi tutte le categorie</translation>
    </message>
    <message>
        <source>Collapse all categories</source>
        <translation>Comprimi tutte le categorie</translation>
    </message>
    <message>
        <source>Collapse all other categories</source>
        <translation>Comprimi tutte le altre categorie</translation>
    </message>
    <message>
        <source>Add element</source>
        <translation>Aggiungi un elemento</translation>
    </message>
    <message>
        <source>Insert element</source>
        <translation>Inserisci un elemento</translation>
    </message>
    <message>
        <source>Remove element</source>
        <translation>Rimuovi l&apos;elemento</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Svuota</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Sposta su</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Sposta giù</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copia</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Incolla</translation>
    </message>
    <message numerus="yes">
        <source>%n element</source>
        <translation>
            <numerusform>%n elemento</numerusform>
            <numerusform>%n elementi</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elements</source>
        <translation>
            <numerusform>%n elemento</numerusform>
            <numerusform>%n elementi</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQAttributeModel</name>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valore</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQMainFieldEditorWidget</name>
    <message>
        <source>Change type</source>
        <translation>Cambia il tipo</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQBoolEditor</name>
    <message>
        <source>True</source>
        <translation>Vero</translation>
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
        <translation>Nessun valore</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQQuatdWidget</name>
    <message>
        <source>Pitch</source>
        <translation>Beccheggio</translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation>Imbardata</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>Rollio</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQUrlWidget</name>
    <message>
        <source>Select URL</source>
        <translation>Seleziona URL</translation>
    </message>
</context>
</TS>
