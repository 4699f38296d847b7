<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Talvessa::TvsQLearningGraphEditorWidget</name>
    <message>
        <source>%1 is in this Learning Scenario already</source>
        <translation>«%1» ya está en este escenario de aprendizaje</translation>
    </message>
    <message>
        <source>Please enter a description.</source>
        <translation>Introduzca una descripción.</translation>
    </message>
    <message>
        <source>Change the description of the current Learning Scenario.</source>
        <translation>Cambiar la descripción del escenario de aprendizaje actual.</translation>
    </message>
    <message>
        <source>Rename the current Learning Scenario.</source>
        <translation>Renombrar el escenario de aprendizaje actual.</translation>
    </message>
    <message>
        <source>Right-click in the blank space of the edition area to create a new node (Learning Goal or Learning objective).
Right-click a node or an edge to edit or delete it. Double-click a Learning objective node to open it in an editor.
Drag and drop a node with the left mouse button to move it around.
Drag and drop from a node to another with the right mouse button to create an edge between the two nodes. You can only create edges between Learning Goals and from a Learning objective to a Learning Goal.</source>
        <translation>Haga clic con el botón derecho en el espacio vacío del área de edición para crear un nuevo nodo (meta de aprendizaje u objetivo de aprendizaje).
Haga clic con el botón derecho en un nodo o una arista para editarlo o eliminarlo. Haga doble clic en un nodo de objetivo de aprendizaje para abrirlo en un editor.
Arrastre un nodo con el botón izquierdo del ratón para moverlo.
Arrastre de un nodo a otro con el botón derecho del ratón para crear una arista entre ambos nodos. Solo se pueden crear aristas entre metas de aprendizaje y de un objetivo de aprendizaje a una meta de aprendizaje.</translation>
    </message>
    <message>
        <source>Create Learning Goal</source>
        <translation>Crear una meta de aprendizaje</translation>
    </message>
    <message>
        <source>Create Learning objective</source>
        <translation>Crear un objetivo de aprendizaje</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renombrar</translation>
    </message>
    <message>
        <source>Open in an editor...</source>
        <translation>Abrir en un editor...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Browse Learning objectives: </source>
        <translation>Explorar los objetivos de aprendizaje: </translation>
    </message>
    <message>
        <source>Add to graph</source>
        <translation>Añadir al grafo</translation>
    </message>
    <message>
        <source>Add this Learning objective to the current Learning Scenario.</source>
        <translation>Añadir este objetivo de aprendizaje al escenario de aprendizaje actual.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning objectives.</source>
        <translation>Actualizar la lista de objetivos de aprendizaje.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning objectives by name.</source>
        <translation>Escriba un texto para filtrar los objetivos de aprendizaje por nombre.</translation>
    </message>
    <message>
        <source>This is the list of all Learning objectives currently stored on the server. Hover over one and click Add to add it to the current Learning Scenario.</source>
        <translation>Esta es la lista de todos los objetivos de aprendizaje guardados en el servidor. Pase el puntero sobre uno y haga clic en Añadir para añadirlo al escenario de aprendizaje actual.</translation>
    </message>
    <message>
        <source>New Learning Scenario</source>
        <translation>Nuevo escenario de aprendizaje</translation>
    </message>
    <message>
        <source>Learning Scenario</source>
        <translation>Escenario de aprendizaje</translation>
    </message>
    <message>
        <source>Do you want to save the Learning Scenario %1?</source>
        <translation>¿Desea guardar el escenario de aprendizaje «%1»?</translation>
    </message>
    <message>
        <source>Learning Goal</source>
        <translation>Meta de aprendizaje</translation>
    </message>
    <message>
        <source>The Learning Scenario &apos;%1&apos; is valid</source>
        <translation>El escenario de aprendizaje «%1» es válido</translation>
    </message>
    <message>
        <source>The Learning Objective &apos;%1&apos; must contain a Learning Activity to be valid</source>
        <translation>El objetivo de aprendizaje «%1» debe contener una actividad de aprendizaje para ser válido</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; must contain an execution to be valid</source>
        <translation>La actividad de aprendizaje «%1» debe contener una ejecución para ser válida</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; execution must contain a PA condition to be valid</source>
        <translation>La ejecución de la actividad de aprendizaje «%1» debe contener una condición PA para ser válida</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; execution must contain a condition &apos;%2&apos; to be valid</source>
        <translation>La ejecución de la actividad de aprendizaje «%1» debe contener una condición «%2» para ser válida</translation>
    </message>
    <message>
        <source>Learning Scenarios</source>
        <translation>Escenarios de aprendizaje</translation>
    </message>
    <message>
        <source>Select a Learning Scenario: </source>
        <translation>Seleccione un escenario de aprendizaje: </translation>
    </message>
    <message>
        <source>Open this Learning Scenario in the editor.</source>
        <translation>Abrir este escenario de aprendizaje en el editor.</translation>
    </message>
    <message>
        <source>Refresh the list of Learning Scenarios.</source>
        <translation>Actualizar la lista de escenarios de aprendizaje.</translation>
    </message>
    <message>
        <source>Type in a text to filter Learning Scenarios by name.</source>
        <translation>Escriba un texto para filtrar los escenarios de aprendizaje por nombre.</translation>
    </message>
    <message>
        <source>This is the list of all Learning Scenarios currently stored on the server. Hover over one and click Open to open it in the editor.</source>
        <translation>Esta es la lista de todos los escenarios de aprendizaje guardados en el servidor. Pase el puntero sobre uno y haga clic en Abrir para abrirlo en el editor.</translation>
    </message>
    <message>
        <source>GRAPHSON files (*.graphson)</source>
        <translation>Archivos GRAPHSON (*.graphson)</translation>
    </message>
    <message>
        <source>FAILURE: %1 could not be opened as a Learning Scenario (%2)</source>
        <translation>ERROR: no se ha podido abrir %1 como escenario de aprendizaje (%2)</translation>
    </message>
    <message>
        <source>its vertices or edges are not lists</source>
        <translation>sus vértices o aristas no son listas</translation>
    </message>
    <message>
        <source>a vertex has no identifier</source>
        <translation>un vértice no tiene identificador</translation>
    </message>
    <message>
        <source>two vertices share the identifier %1</source>
        <translation>dos vértices comparten el identificador %1</translation>
    </message>
    <message>
        <source>the edge %1 joins a vertex the graph does not hold</source>
        <translation>la arista %1 une un vértice que el grafo no contiene</translation>
    </message>
    <message>
        <source>the edge %1 leads into a Learning objective</source>
        <translation>la arista %1 lleva a un objetivo de aprendizaje</translation>
    </message>
    <message>
        <source>%1 (Learning Scenario)</source>
        <translation>%1 (escenario)</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Cargando...</translation>
    </message>
    <message>
        <source>Node settings</source>
        <translation>Ajustes del nodo</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Introduzca el nombre</translation>
    </message>
    <message>
        <source>Edge settings</source>
        <translation>Ajustes de la arista</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Peso</translation>
    </message>
    <message>
        <source>Missing on the server</source>
        <translation>No está en el servidor</translation>
    </message>
    <message>
        <source>The Learning Objective &apos;%1&apos; is not on the server: delete it from the Learning Scenario.</source>
        <translation>El objetivo de aprendizaje «%1» no está en el servidor: elimínelo del escenario de aprendizaje.</translation>
    </message>
    <message>
        <source>The Learning Objective &apos;%1&apos; could not be read from the server.</source>
        <translation>No se ha podido leer del servidor el objetivo de aprendizaje «%1».</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; could not be read from the server.</source>
        <translation>No se ha podido leer del servidor la actividad de aprendizaje «%1».</translation>
    </message>
    <message>
        <source>The Learning Objective &apos;%1&apos; is still being read from the server: check again once it has arrived.</source>
        <translation>El objetivo de aprendizaje «%1» aún se está leyendo del servidor: vuelva a comprobarlo cuando haya llegado.</translation>
    </message>
    <message>
        <source>The Learning Activity &apos;%1&apos; is still being read from the server: check again once it has arrived.</source>
        <translation>La actividad de aprendizaje «%1» aún se está leyendo del servidor: vuelva a comprobarlo cuando haya llegado.</translation>
    </message>
    <message>
        <source>No edge: these two are joined already.</source>
        <translation>Sin arista: estos dos ya están unidos.</translation>
    </message>
    <message>
        <source>No edge: an edge cannot start and end on the same node.</source>
        <translation>Sin arista: una arista no puede empezar y terminar en el mismo nodo.</translation>
    </message>
    <message>
        <source>No edge: an edge may leave a Learning objective but never end on one.</source>
        <translation>Sin arista: una arista puede salir de un objetivo de aprendizaje pero nunca terminar en uno.</translation>
    </message>
    <message>
        <source>Metadata edition</source>
        <translation>Edición de metadatos</translation>
    </message>
</context>
<context>
    <name>TvsQLearningGraphEditorWidget</name>
    <message>
        <source>Create a new Learning Graph.</source>
        <translation>Crear un nuevo escenario de aprendizaje.</translation>
    </message>
    <message>
        <source>Open a Learning Graph from the cloud.</source>
        <translation>Abrir un escenario de aprendizaje desde la nube.</translation>
    </message>
    <message>
        <source>Save the current Learning Graph to the cloud.</source>
        <translation>Guardar el escenario de aprendizaje actual en la nube.</translation>
    </message>
    <message>
        <source>Open a Learning Graph from a file.</source>
        <translation>Abrir un escenario de aprendizaje desde un archivo.</translation>
    </message>
    <message>
        <source>Save the current Learning Graph to a file.</source>
        <translation>Guardar el escenario de aprendizaje actual en un archivo.</translation>
    </message>
    <message>
        <source>Add Metadata to the Learning Scenario</source>
        <translation>Añadir metadatos al escenario de aprendizaje</translation>
    </message>
    <message>
        <source>Check the validity of the Learning Scenario</source>
        <translation>Comprobar la validez del escenario de aprendizaje</translation>
    </message>
</context>
<context>
    <name>TvsQSmartLearningAtomNodeEditionWidget</name>
    <message>
        <source>Name: </source>
        <translation>Nombre: </translation>
    </message>
    <message>
        <source>Open in SLA Editor</source>
        <translation>Abrir en el editor de SLA</translation>
    </message>
</context>
</TS>
