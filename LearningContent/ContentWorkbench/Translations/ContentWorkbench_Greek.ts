<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el_GR">
<context>
    <name>TvsQCWBApplication</name>
    <message>
        <source>TaLVeSSa Content Workbench</source>
        <translation>Εργαστήριο περιεχομένου TaLVeSSa</translation>
    </message>
</context>
<context>
    <name>TvsQCWBDataModelElementDebugWidget</name>
    <message>
        <source>- Has a local copy</source>
        <translation>- Έχει τοπικό αντίγραφο</translation>
    </message>
    <message>
        <source>- Does not have a local copy</source>
        <translation>- Δεν έχει τοπικό αντίγραφο</translation>
    </message>
    <message>
        <source>Print base to file</source>
        <translation>Εγγραφή της βάσης σε αρχείο</translation>
    </message>
    <message>
        <source>Print local copy to file</source>
        <translation>Εγγραφή του τοπικού αντιγράφου σε αρχείο</translation>
    </message>
</context>
<context>
    <name>TvsQCWBHomeWidget</name>
    <message>
        <source>WORK IN PROGRESS.</source>
        <translation>ΕΡΓΑΣΙΕΣ ΣΕ ΕΞΕΛΙΞΗ.</translation>
    </message>
    <message>
        <source>News</source>
        <translation>Νέα</translation>
    </message>
    <message>
        <source>Visit official website</source>
        <translation>Επισκεφθείτε τον επίσημο ιστότοπο</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Ειδοποιήσεις</translation>
    </message>
    <message>
        <source>Dismiss all</source>
        <translation>Απόρριψη όλων</translation>
    </message>
</context>
<context>
    <name>TvsQCWBLoginWidget</name>
    <message>
        <source>Welcome to the TaLVeSSa Content Workbench</source>
        <translation>Καλώς ήρθατε στο TaLVeSSa Content Workbench</translation>
    </message>
    <message>
        <source>The authentication server address is refused: the password is only sent over https or to this computer.</source>
        <translation>Η διεύθυνση του διακομιστή ταυτοποίησης απορρίπτεται: ο κωδικός πρόσβασης αποστέλλεται μόνο μέσω https ή σε αυτόν τον υπολογιστή.</translation>
    </message>
    <message>
        <source>Wrong login or password, please retry...</source>
        <translation>Λάθος όνομα χρήστη ή κωδικός πρόσβασης, δοκιμάστε ξανά...</translation>
    </message>
    <message>
        <source>Please authenticate yourself</source>
        <translation>Παρακαλούμε πιστοποιήστε την ταυτότητά σας</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Όνομα χρήστη:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Κωδικός πρόσβασης:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Εντάξει</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ακύρωση</translation>
    </message>
    <message>
        <source>No authentication server address is set.</source>
        <translation>Δεν έχει οριστεί διεύθυνση διακομιστή ταυτοποίησης.</translation>
    </message>
    <message>
        <source>The address is read from the settings file %1, key %2.</source>
        <translation>Η διεύθυνση διαβάζεται από το αρχείο ρυθμίσεων %1, κλειδί %2.</translation>
    </message>
    <message>
        <source>The authentication server refuses the connection: it may not be running at this address.</source>
        <translation>Ο διακομιστής ταυτοποίησης αρνείται τη σύνδεση: ίσως δεν λειτουργεί σε αυτή τη διεύθυνση.</translation>
    </message>
    <message>
        <source>The authentication server did not answer in time, please retry...</source>
        <translation>Ο διακομιστής ταυτοποίησης δεν απάντησε εγκαίρως, δοκιμάστε ξανά...</translation>
    </message>
    <message>
        <source>The authentication server answered without a user token and user path: it may not be an authentication server.</source>
        <translation>Ο διακομιστής ταυτοποίησης απάντησε χωρίς διακριτικό και διαδρομή χρήστη: ίσως δεν είναι διακομιστής ταυτοποίησης.</translation>
    </message>
    <message>
        <source>The secure connection to the authentication server failed: %1</source>
        <translation>Η ασφαλής σύνδεση με τον διακομιστή ταυτοποίησης απέτυχε: %1</translation>
    </message>
    <message>
        <source>The authentication server address cannot be found: %1</source>
        <translation>Η διεύθυνση του διακομιστή ταυτοποίησης δεν βρέθηκε: %1</translation>
    </message>
    <message>
        <source>The authentication server answered with an error: %1</source>
        <translation>Ο διακομιστής ταυτοποίησης απάντησε με σφάλμα: %1</translation>
    </message>
    <message>
        <source>The authentication server cannot be reached: %1</source>
        <translation>Ο διακομιστής ταυτοποίησης δεν είναι προσβάσιμος: %1</translation>
    </message>
    <message>
        <source>The content server no longer knows your session: it may have been restarted. Log in again, then save again: your unsaved changes are kept.</source>
        <translation>Ο διακομιστής περιεχομένου δεν αναγνωρίζει πλέον τη συνεδρία σας: ίσως επανεκκινήθηκε. Συνδεθείτε ξανά και μετά αποθηκεύστε ξανά: οι μη αποθηκευμένες αλλαγές σας διατηρούνται.</translation>
    </message>
</context>
<context>
    <name>TvsQCWBMainWidget</name>
    <message>
        <source>Save Everything (server)</source>
        <translation>Αποθήκευση όλων (διακομιστής)</translation>
    </message>
    <message>
        <source>Data Model</source>
        <translation>Μοντέλο δεδομένων</translation>
    </message>
    <message>
        <source>Edit Style Params</source>
        <translation>Επεξεργασία παραμέτρων στυλ</translation>
    </message>
    <message>
        <source>Learning Action Editor</source>
        <translation>Επεξεργαστής μαθησιακών δραστηριοτήτων</translation>
    </message>
    <message>
        <source>Learning Graph Editor</source>
        <translation>Επεξεργαστής σεναρίων μάθησης</translation>
    </message>
    <message>
        <source>Smart Learning Atom Editor</source>
        <translation>Επεξεργαστής μαθησιακών στόχων</translation>
    </message>
    <message>
        <source>Open Learning Scenario Editor</source>
        <translation>Άνοιγμα επεξεργαστή σεναρίων μάθησης</translation>
    </message>
    <message>
        <source>Open Learning Objective Editor</source>
        <translation>Άνοιγμα επεξεργαστή μαθησιακών στόχων</translation>
    </message>
    <message>
        <source>Open Learning Activity Editor</source>
        <translation>Άνοιγμα επεξεργαστή μαθησιακών δραστηριοτήτων</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>FAILURE: the content could not be read from the server</source>
        <translation>ΑΠΟΤΥΧΙΑ: το περιεχόμενο δεν ήταν δυνατό να διαβαστεί από τον διακομιστή</translation>
    </message>
    <message>
        <source>Save Everything: nothing to save.</source>
        <translation>Αποθήκευση όλων: τίποτα προς αποθήκευση.</translation>
    </message>
    <message>
        <source>Save Everything: 1 element sent, saved on server.</source>
        <translation>Αποθήκευση όλων: 1 στοιχείο στάλθηκε και αποθηκεύτηκε στον διακομιστή.</translation>
    </message>
    <message>
        <source>Save Everything: %1 elements sent, all saved on server.</source>
        <translation>Αποθήκευση όλων: στάλθηκαν %1 στοιχεία, όλα αποθηκεύτηκαν στον διακομιστή.</translation>
    </message>
    <message>
        <source>Save Everything: 1 element not saved on server: %1</source>
        <translation>Αποθήκευση όλων: 1 στοιχείο δεν αποθηκεύτηκε στον διακομιστή: %1</translation>
    </message>
    <message>
        <source>Save Everything: %1 elements not saved on server: %2</source>
        <translation>Αποθήκευση όλων: %1 στοιχεία δεν αποθηκεύτηκαν στον διακομιστή: %2</translation>
    </message>
    <message>
        <source>Save Everything: 1 of %1 elements not saved on server: %2</source>
        <translation>Αποθήκευση όλων: 1 από %1 στοιχεία δεν αποθηκεύτηκε στον διακομιστή: %2</translation>
    </message>
    <message>
        <source>Save Everything: %1 of %2 elements not saved on server: %3</source>
        <translation>Αποθήκευση όλων: %1 από %2 στοιχεία δεν αποθηκεύτηκαν στον διακομιστή: %3</translation>
    </message>
    <message>
        <source>Not everything could be saved on the server: the program stays open so that nothing is lost.</source>
        <translation>Δεν ήταν δυνατό να αποθηκευτούν όλα στον διακομιστή: το πρόγραμμα παραμένει ανοιχτό ώστε να μη χαθεί τίποτα.</translation>
    </message>
    <message>
        <source>Waiting for the server to answer the saves still on their way.</source>
        <translation>Αναμονή της απάντησης του διακομιστή για τις αποθηκεύσεις που βρίσκονται ακόμη σε εξέλιξη.</translation>
    </message>
    <message>
        <source>(no name)</source>
        <translation>(χωρίς όνομα)</translation>
    </message>
    <message>
        <source>The style parameters were not saved: the file %1 could not be read, and saving would write over what it holds. Use Save As ... to choose where they go.</source>
        <translation>Οι παράμετροι στυλ δεν αποθηκεύτηκαν: το αρχείο %1 δεν ήταν δυνατό να διαβαστεί και η αποθήκευση θα αντικαθιστούσε ό,τι περιέχει. Χρησιμοποιήστε το Αποθήκευση ως ... για να επιλέξετε πού θα αποθηκευτούν.</translation>
    </message>
</context>
<context>
    <name>TvsQCWBMainWindow</name>
    <message>
        <source>Workspace</source>
        <translation>Χώρος εργασίας</translation>
    </message>
    <message>
        <source>The link was not understood (editor &quot;%1&quot;, element &quot;%2&quot;): the workspace is open instead.</source>
        <translation>Ο σύνδεσμος δεν έγινε κατανοητός (επεξεργαστής «%1», στοιχείο «%2»): ανοίγει ο χώρος εργασίας.</translation>
    </message>
</context>
<context>
    <name>TvsQCWBWorkspaceWidget</name>
    <message>
        <source>Open Learning Scenario Editor</source>
        <translation>Άνοιγμα επεξεργαστή σεναρίων μάθησης</translation>
    </message>
    <message>
        <source>Open Learning Objective Editor</source>
        <translation>Άνοιγμα επεξεργαστή μαθησιακών στόχων</translation>
    </message>
    <message>
        <source>Open Learning Activity Editor</source>
        <translation>Άνοιγμα επεξεργαστή μαθησιακών δραστηριοτήτων</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQLearningContentDataModel</name>
    <message>
        <source>the server's reply names no element</source>
        <translation>η απάντηση του διακομιστή δεν υποδεικνύει κανένα στοιχείο</translation>
    </message>
    <message>
        <source>the server's reply is not a list</source>
        <translation>η απάντηση του διακομιστή δεν είναι λίστα</translation>
    </message>
    <message>
        <source>the server's reply names another element</source>
        <translation>η απάντηση του διακομιστή υποδεικνύει άλλο στοιχείο</translation>
    </message>
    <message>
        <source>the server's reply names one element twice, with different contents</source>
        <translation>η απάντηση του διακομιστή υποδεικνύει δύο φορές το ίδιο στοιχείο, με διαφορετικό περιεχόμενο</translation>
    </message>
    <message>
        <source>%1: the server no longer holds it, saving again stores it anew</source>
        <translation>%1: ο διακομιστής δεν το διαθέτει πλέον, με νέα αποθήκευση δημιουργείται ξανά</translation>
    </message>
    <message>
        <source>%1: another program changed it on the server since it was read, saving again replaces those changes</source>
        <translation>%1: άλλο πρόγραμμα το άλλαξε στον διακομιστή μετά την ανάγνωσή του, με νέα αποθήκευση αντικαθίστανται εκείνες οι αλλαγές</translation>
    </message>
    <message>
        <source>%1: the server already holds it, most likely from an earlier save that got no answer; saving again updates it</source>
        <translation>%1: ο διακομιστής το έχει ήδη, πιθανότατα από προηγούμενη αποθήκευση που δεν πήρε απάντηση· με νέα αποθήκευση ενημερώνεται</translation>
    </message>
    <message>
        <source>%1: the server holds another element under this identifier, which is not replaced; the changes stay unsaved</source>
        <translation>%1: ο διακομιστής έχει άλλο στοιχείο με αυτό το αναγνωριστικό, το οποίο δεν αντικαθίσταται· οι αλλαγές παραμένουν μη αποθηκευμένες</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQNetworkRequestHandler</name>
    <message>
        <source>Bad Request</source>
        <translation>Εσφαλμένο αίτημα</translation>
    </message>
    <message>
        <source>Unauthorized</source>
        <translation>Χωρίς εξουσιοδότηση</translation>
    </message>
    <message>
        <source>Forbidden</source>
        <translation>Απαγορεύεται η πρόσβαση</translation>
    </message>
    <message>
        <source>Not Found</source>
        <translation>Δεν βρέθηκε</translation>
    </message>
    <message>
        <source>Method Not Allowed</source>
        <translation>Μη επιτρεπόμενη μέθοδος</translation>
    </message>
    <message>
        <source>Conflict</source>
        <translation>Σύγκρουση</translation>
    </message>
    <message>
        <source>Precondition Failed</source>
        <translation>Αποτυχία προϋπόθεσης</translation>
    </message>
    <message>
        <source>Payload Too Large</source>
        <translation>Πολύ μεγάλο περιεχόμενο</translation>
    </message>
    <message>
        <source>Too Many Requests</source>
        <translation>Πάρα πολλά αιτήματα</translation>
    </message>
    <message>
        <source>Internal Server Error</source>
        <translation>Εσωτερικό σφάλμα διακομιστή</translation>
    </message>
    <message>
        <source>Bad Gateway</source>
        <translation>Εσφαλμένη πύλη</translation>
    </message>
    <message>
        <source>Service Unavailable</source>
        <translation>Η υπηρεσία δεν είναι διαθέσιμη</translation>
    </message>
    <message>
        <source>Gateway Timeout</source>
        <translation>Λήξη χρόνου πύλης</translation>
    </message>
    <message>
        <source>the reply is larger than %1 bytes</source>
        <translation>η απάντηση υπερβαίνει τα %1 byte</translation>
    </message>
    <message>
        <source>the server did not answer in time</source>
        <translation>ο διακομιστής δεν απάντησε εγκαίρως</translation>
    </message>
    <message>
        <source>the user token is only sent over https or to this computer, not over %1 to %2</source>
        <translation>το διακριτικό του χρήστη αποστέλλεται μόνο μέσω https ή σε αυτόν τον υπολογιστή, όχι μέσω %1 στο %2</translation>
    </message>
    <message>
        <source>%1: the content server no longer knows your session (it may have been restarted), log in again</source>
        <translation>%1: ο διακομιστής περιεχομένου δεν αναγνωρίζει πλέον τη συνεδρία σας (ίσως επανεκκινήθηκε), συνδεθείτε ξανά</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQStyleParametersEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Φόρμα</translation>
    </message>
    <message>
        <source>Load ...</source>
        <translation>Φόρτωση ...</translation>
    </message>
    <message>
        <source>Save As ...</source>
        <translation>Αποθήκευση ως ...</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Αποθήκευση</translation>
    </message>
    <message>
        <source>Delete parameter</source>
        <translation>Διαγραφή παραμέτρου</translation>
    </message>
    <message>
        <source>Add parameter ...</source>
        <translation>Προσθήκη παραμέτρου ...</translation>
    </message>
    <message>
        <source>Delete category ...</source>
        <translation>Διαγραφή κατηγορίας ...</translation>
    </message>
    <message>
        <source>Select a parameters file</source>
        <translation>Επιλέξτε ένα αρχείο παραμέτρων</translation>
    </message>
    <message>
        <source>Save as ...</source>
        <translation>Αποθήκευση ως ...</translation>
    </message>
    <message>
        <source>Parameter files (*.koa)</source>
        <translation>Αρχεία παραμέτρων (*.koa)</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQStyleParametersEditorDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Διάλογος</translation>
    </message>
    <message>
        <source>Name : </source>
        <translation>Όνομα: </translation>
    </message>
    <message>
        <source>Category : </source>
        <translation>Κατηγορία: </translation>
    </message>
    <message>
        <source>Type :</source>
        <translation>Τύπος:</translation>
    </message>
    <message>
        <source>Show in editor</source>
        <translation>Εμφάνιση στον επεξεργαστή</translation>
    </message>
    <message>
        <source>Transparency allowed</source>
        <translation>Επιτρέπεται η διαφάνεια</translation>
    </message>
    <message>
        <source>Min :</source>
        <translation>Ελάχ.:</translation>
    </message>
    <message>
        <source>Max :</source>
        <translation>Μέγ.:</translation>
    </message>
    <message>
        <source>Advanced font editor allowed</source>
        <translation>Επιτρέπεται ο προηγμένος επεξεργαστής γραμματοσειράς</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQAttributeItemDelegate</name>
    <message>
        <source>Expand all categories</source>
        <translation>Ανάπτυξη όλων των κατηγοριών</translation>
    </message>
    <message>
        <source>Collapse all categories</source>
        <translation>Σύμπτυξη όλων των κατηγοριών</translation>
    </message>
    <message>
        <source>Collapse all other categories</source>
        <translation>Σύμπτυξη όλων των άλλων κατηγοριών</translation>
    </message>
    <message>
        <source>Add element</source>
        <translation>Προσθήκη στοιχείου</translation>
    </message>
    <message>
        <source>Insert element</source>
        <translation>Εισαγωγή στοιχείου</translation>
    </message>
    <message>
        <source>Remove element</source>
        <translation>Αφαίρεση στοιχείου</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Εκκαθάριση</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Μετακίνηση πάνω</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Μετακίνηση κάτω</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Αντιγραφή</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Επικόλληση</translation>
    </message>
    <message numerus="yes">
        <source>%n element</source>
        <translation>
            <numerusform>%n στοιχείο</numerusform>
            <numerusform>%n στοιχεία</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n elements</source>
        <translation>
            <numerusform>%n στοιχείο</numerusform>
            <numerusform>%n στοιχεία</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQAttributeModel</name>
    <message>
        <source>Name</source>
        <translation>Όνομα</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Τιμή</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQMainFieldEditorWidget</name>
    <message>
        <source>Change type</source>
        <translation>Αλλαγή τύπου</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQBoolEditor</name>
    <message>
        <source>True</source>
        <translation>Αληθές</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Ψευδές</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQVoidEditor</name>
    <message>
        <source>No value</source>
        <translation>Καμία τιμή</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQQuatdWidget</name>
    <message>
        <source>Pitch</source>
        <translation>Πρόνευση</translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation>Εκτροπή</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>Διατοίχιση</translation>
    </message>
</context>
<context>
    <name>OvApplication::OvQUrlWidget</name>
    <message>
        <source>Select URL</source>
        <translation>Επιλογή URL</translation>
    </message>
</context>
</TS>
