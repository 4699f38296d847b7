<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el_GR">
<context>
    <name>Talvessa::TvsQLearningActionEditorWidget</name>
    <message>
        <source>The Learning Activity &apos;%1&apos; is no longer on the server: it has been deleted there.</source>
        <translation>Η μαθησιακή δραστηριότητα «%1» δεν υπάρχει πλέον στον διακομιστή: διαγράφηκε εκεί.</translation>
    </message>
    <message>
        <source>The materials and conditions of &apos;%1&apos; could not be read. They are kept as they are until you change the graph.</source>
        <translation>Τα υλικά και οι συνθήκες της μαθησιακής δραστηριότητας «%1» δεν ήταν δυνατό να διαβαστούν. Διατηρούνται ως έχουν μέχρι να αλλάξετε τον γράφο.</translation>
    </message>
    <message>
        <source>FAILURE: %1 could not be opened as a Learning Activity (%2)</source>
        <translation>ΑΠΟΤΥΧΙΑ: το %1 δεν ήταν δυνατό να ανοιχτεί ως μαθησιακή δραστηριότητα (%2)</translation>
    </message>
    <message>
        <source>Please enter a description.</source>
        <translation>Εισαγάγετε μια περιγραφή.</translation>
    </message>
    <message>
        <source>Change the description of the current learning activity.</source>
        <translation>Αλλαγή της περιγραφής της τρέχουσας μαθησιακής δραστηριότητας.</translation>
    </message>
    <message>
        <source>Rename the current learning activity.</source>
        <translation>Μετονομασία της τρέχουσας μαθησιακής δραστηριότητας.</translation>
    </message>
    <message>
        <source>In the Categories tab, select the categories this Learning activity corresponds to.
In the Execution tab:
Right-click in the blank space of the edition area to create a new Condition node.
Right-click a node or an edge to edit or delete it.Double-click a Condition node to edit it.
Drag and drop a node with the left mouse button to move it around.
Drag and drop from a node to another with the right mouse button to create an edge between the two nodes. You can only create edges between Conditions and from a Condition to a Learning Material node.
Hover over a Learning Material node to see more information about it.</source>
        <translation>Στη λίστα Κατηγορίες, επιλέξτε τις κατηγορίες στις οποίες αντιστοιχεί αυτή η μαθησιακή δραστηριότητα.
Στην περιοχή εκτέλεσης:
Κάντε δεξί κλικ στον κενό χώρο της περιοχής επεξεργασίας για να δημιουργήσετε νέο κόμβο Συνθήκης.
Κάντε δεξί κλικ σε έναν κόμβο ή μια ακμή για να τον επεξεργαστείτε ή να τον διαγράψετε. Κάντε διπλό κλικ σε έναν κόμβο Συνθήκης για να τον επεξεργαστείτε.
Σύρετε έναν κόμβο με το αριστερό κουμπί του ποντικιού για να τον μετακινήσετε.
Σύρετε από έναν κόμβο σε άλλον με το δεξί κουμπί του ποντικιού για να δημιουργήσετε ακμή ανάμεσά τους. Ακμές δημιουργούνται μόνο μεταξύ Συνθηκών και από μια Συνθήκη προς έναν κόμβο εκπαιδευτικού υλικού.
Περάστε τον δείκτη πάνω από έναν κόμβο εκπαιδευτικού υλικού για περισσότερες πληροφορίες.</translation>
    </message>
    <message>
        <source>%1 (Learning Activity)</source>
        <translation>%1 (δραστηριότητα)</translation>
    </message>
    <message>
        <source>%1 (Learning activity)</source>
        <translation>%1 (δραστηριότητα)</translation>
    </message>
    <message>
        <source>New Learning Activity</source>
        <translation>Νέα μαθησιακή δραστηριότητα</translation>
    </message>
    <message>
        <source>learning activity</source>
        <translation>μαθησιακή δραστηριότητα</translation>
    </message>
    <message>
        <source>Do you want to save the learning activity %1?</source>
        <translation>Θέλετε να αποθηκεύσετε τη μαθησιακή δραστηριότητα «%1»;</translation>
    </message>
    <message>
        <source>Learning activities</source>
        <translation>Μαθησιακές δραστηριότητες</translation>
    </message>
    <message>
        <source>Select a Learning activity: </source>
        <translation>Επιλέξτε μια μαθησιακή δραστηριότητα: </translation>
    </message>
    <message>
        <source>Open this Learning activity in the editor.</source>
        <translation>Άνοιγμα αυτής της μαθησιακής δραστηριότητας στον επεξεργαστή.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning activities.</source>
        <translation>Ανανέωση της λίστας μαθησιακών δραστηριοτήτων.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning activities by name.</source>
        <translation>Πληκτρολογήστε κείμενο για να φιλτράρετε τις μαθησιακές δραστηριότητες κατά όνομα.</translation>
    </message>
    <message>
        <source>This is the list of all Learning activities currently stored on the server. Hover over one and click Open to open it in the editor.</source>
        <translation>Αυτή είναι η λίστα όλων των μαθησιακών δραστηριοτήτων που είναι αποθηκευμένες στον διακομιστή. Περάστε τον δείκτη πάνω από μία και πατήστε Άνοιγμα για να την ανοίξετε στον επεξεργαστή.</translation>
    </message>
    <message>
        <source>JSON files (*.json)</source>
        <translation>Αρχεία JSON (*.json)</translation>
    </message>
    <message>
        <source>Metadata edition</source>
        <translation>Επεξεργασία μεταδεδομένων</translation>
    </message>
</context>
<context>
    <name>TvsQLearningActionEditorWidget</name>
    <message>
        <source>Create a new Learning Activity.</source>
        <translation>Δημιουργία νέας μαθησιακής δραστηριότητας.</translation>
    </message>
    <message>
        <source>Open a Learning Activity from the cloud.</source>
        <translation>Άνοιγμα μαθησιακής δραστηριότητας από το νέφος.</translation>
    </message>
    <message>
        <source>Save the current Learning Activity to the cloud.</source>
        <translation>Αποθήκευση της τρέχουσας μαθησιακής δραστηριότητας στο νέφος.</translation>
    </message>
    <message>
        <source>Open a Learning Activity from a file.</source>
        <translation>Άνοιγμα μαθησιακής δραστηριότητας από αρχείο.</translation>
    </message>
    <message>
        <source>Save the current Learning Activity to a file.</source>
        <translation>Αποθήκευση της τρέχουσας μαθησιακής δραστηριότητας σε αρχείο.</translation>
    </message>
    <message>
        <source>Add Metadata to the Learning Activity</source>
        <translation>Προσθήκη μεταδεδομένων στη μαθησιακή δραστηριότητα</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Κατηγορίες</translation>
    </message>
</context>
</TS>
